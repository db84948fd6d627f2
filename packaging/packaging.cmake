# Installing (cmake --install) and the Debian package (cpack -G DEB).
#
#   cmake --install build --prefix /opt/qv        the two programs, menu entry, icon, licences
#   (cd build && cpack -G DEB)                     build/quorvane-pro_<version>_<arch>.deb
#
# The tracer is potrace's library; the potrace program on the search path is
# the fallback and what --external-potrace runs: the package depends on it.
include(GNUInstallDirs)

install(TARGETS quorvane-pro quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# quorvane-cli loads its image encoders from beside itself.
install(TARGETS qv_image_encoder LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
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
