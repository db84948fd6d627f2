# The interface catalogues (Qt Linguist): the .ts sources beside this file are
# compiled with lrelease at build time and embedded as the Qt resources
# ":/qv/i18n/quorvane_<language>.qm".
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(QV_TS_FILES
  ${CMAKE_CURRENT_LIST_DIR}/quorvane_pl.ts
  ${CMAKE_CURRENT_LIST_DIR}/quorvane_en.ts)

function(qv_translations target)
  qt_add_lrelease(${target} TS_FILES ${QV_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files)
  list(GET qm_files 0 first_qm)
  get_filename_component(qm_dir ${first_qm} DIRECTORY)
  qt_add_resources(${target} "${target}_translations" PREFIX "/qv/i18n" BASE ${qm_dir}
                   FILES ${qm_files})
  # Brings the .ts files up to date with the texts of the sources:
  #   cmake --build build --target qv_lupdate
  add_custom_target(qv_lupdate
    COMMAND Qt6::lupdate -locations none -no-obsolete ${PROJECT_SOURCE_DIR}/src
            -ts ${QV_TS_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    VERBATIM)
endfunction()
