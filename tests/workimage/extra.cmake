# Rasterises a DXF file in a process of its own, for the drawings a test must bound.
add_executable(qv_dxf_raster_helper ${CMAKE_CURRENT_LIST_DIR}/helpers/dxf_raster_helper.cpp)
target_link_libraries(qv_dxf_raster_helper PRIVATE qv_workimage)
if(TARGET test_workimage)
  add_dependencies(test_workimage qv_dxf_raster_helper)
  target_compile_definitions(test_workimage
                             PRIVATE QV_DXF_RASTER_HELPER="$<TARGET_FILE:qv_dxf_raster_helper>")
endif()
