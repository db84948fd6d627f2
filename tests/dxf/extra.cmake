# libFuzzer targets for the DXF reader and the DXF rasteriser: only with clang and
# -DQV_FUZZ=ON, e.g.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_dxf_reader fuzz_dxf_raster
#   build-fuzz/bin/fuzz_dxf_reader -max_total_time=300 corpus/ tests/data/dxf/fuzz_seeds/
#   build-fuzz/bin/fuzz_dxf_raster -rss_limit_mb=2048 -timeout=10 -max_total_time=1800 \
#       corpus-raster/ tests/data/dxf/fuzz_seeds/
option(QV_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  file(GLOB_RECURSE qv_dxf_fuzz_lib CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/platform/dxf/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/geom/*.cpp
       ${CMAKE_SOURCE_DIR}/src/platform/fileio/*.cpp)
  add_executable(fuzz_dxf_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_dxf_reader.cpp
                                 ${qv_dxf_fuzz_lib})
  target_include_directories(fuzz_dxf_reader PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(fuzz_dxf_reader PRIVATE -fsanitize=fuzzer,address,undefined -g -O1)
  target_link_options(fuzz_dxf_reader PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_dxf_reader PRIVATE Qt6::Core)

  add_executable(fuzz_dxf_raster ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_dxf_raster.cpp
                                 ${CMAKE_SOURCE_DIR}/src/workimage/dxf_raster.cpp ${qv_dxf_fuzz_lib})
  target_include_directories(fuzz_dxf_raster PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(fuzz_dxf_raster PRIVATE -fsanitize=fuzzer,address,undefined
                                         -fno-sanitize-recover=undefined -g -O1)
  target_link_options(fuzz_dxf_raster PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_dxf_raster PRIVATE Qt6::Core opencv_core opencv_imgproc)
endif()
