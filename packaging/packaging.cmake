# Installing (cmake --install) and the Debian package (cpack -G DEB).
#
#   cmake --install build --prefix /opt/qv        the two programs, the encoder module, manual
#                                                  pages, bash completion, menu entry, icon,
#                                                  AppStream metadata, licences
#   (cd build && cpack -G DEB)                     build/quorvane-pro_<version>_<arch>.deb
#
# The tracer is potrace's library; the potrace program on the search path is
# the fallback and what --external-potrace runs: the package depends on it.
include(GNUInstallDirs)

# The manual pages and the bash completion, written by qv_cli_docs from the
# option table that --help shows.
set(QV_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
set(qv_docs_files ${QV_DOCS_DIR}/quorvane-cli.1 ${QV_DOCS_DIR}/quorvane-pro.1
    ${QV_DOCS_DIR}/quorvane-cli.bash)
add_custom_command(OUTPUT ${qv_docs_files}
  COMMAND qv_cli_docs ${QV_DOCS_DIR}
  DEPENDS qv_cli_docs
  COMMENT "Manual pages and bash completion from the option table"
  VERBATIM)
set(qv_docs_outputs ${qv_docs_files})
# Installed manual pages are compressed (Debian policy), without a time stamp.
find_program(QV_GZIP gzip)
if(QV_GZIP)
  foreach(page quorvane-cli.1 quorvane-pro.1)
    add_custom_command(OUTPUT ${QV_DOCS_DIR}/${page}.gz
      COMMAND ${QV_GZIP} -9 -n -c ${QV_DOCS_DIR}/${page} > ${QV_DOCS_DIR}/${page}.gz
      DEPENDS ${QV_DOCS_DIR}/${page})
    list(APPEND qv_docs_outputs ${QV_DOCS_DIR}/${page}.gz)
  endforeach()
endif()
add_custom_target(qv_docs ALL DEPENDS ${qv_docs_outputs})

install(TARGETS quorvane-pro quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# quorvane-cli loads its image encoders from the package's own folder
# (/usr/lib/quorvane-pro), or on Windows from beside itself.
install(TARGETS qv_image_encoder LIBRARY DESTINATION ${QV_MODULE_DIR})
if(NOT WIN32)
  if(QV_GZIP)
    install(FILES ${QV_DOCS_DIR}/quorvane-cli.1.gz ${QV_DOCS_DIR}/quorvane-pro.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${QV_DOCS_DIR}/quorvane-cli.1 ${QV_DOCS_DIR}/quorvane-pro.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES ${QV_DOCS_DIR}/quorvane-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME quorvane-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.quorvane.QuorvanePro.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane-pro)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvane-pro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvane-pro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane-pro)

set(CPACK_PACKAGE_NAME "quorvane-pro")
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Raster artwork to closed vector outlines (DXF, SVG, HP-GL) for lasers, CNC and plotters")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane PRO thresholds pictures, the first page of a PDF or a DXF drawing into a mask, traces it with potrace and exports closed outlines in millimetres as DXF, SVG or HP-GL. quorvane-cli runs the same engine on whole folders.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane PRO developers <noreply@quorvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_LICENSE "AGPL-3.0-or-later")
# The shared libraries (Qt, OpenCV, libavif, MuPDF's) by dpkg-shlibdeps; the
# tracer, Qt's platform and image plug-ins and the fonts by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "potrace, qt6-qpa-plugins, qt6-image-formats-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_GENERATOR "DEB")
include(CPack)
