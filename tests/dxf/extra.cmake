# libFuzzer target for the DXF reader: only with clang and -DQV_FUZZ=ON, e.g.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_dxf_reader
#   build-fuzz/bin/fuzz_dxf_reader -max_total_time=300 corpus/ tests/data/dxf/fuzz_seeds/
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
  include(${CMAKE_SOURCE_DIR}/src/platform/dxf/templates/templates.cmake)
  qv_dxf_templates(fuzz_dxf_reader)
endif()
