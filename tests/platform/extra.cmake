# libFuzzer target for the SVG path reader and the sampling of potrace's drawing:
# only with clang and -DQV_FUZZ=ON, e.g.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_svg_path
#   build-fuzz/bin/fuzz_svg_path -rss_limit_mb=2048 -timeout=10 -max_total_time=1800 \
#     corpus/ tests/data/svgpath/fuzz_seeds/
option(QV_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(qv_svg_fuzz_src
      ${CMAKE_SOURCE_DIR}/src/platform/svgpath/svg_path.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/bmp/bmp1.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/process/run_process.cpp
      ${CMAKE_SOURCE_DIR}/src/engine/trace.cpp
      ${CMAKE_SOURCE_DIR}/src/engine/rdp.cpp
      ${CMAKE_SOURCE_DIR}/src/engine/fallback.cpp
      ${CMAKE_SOURCE_DIR}/src/engine/preprocess.cpp)
  add_executable(fuzz_svg_path ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_svg_path.cpp ${qv_svg_fuzz_src})
  target_include_directories(fuzz_svg_path PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(fuzz_svg_path PRIVATE -fsanitize=fuzzer,address,undefined -g -O1)
  target_link_options(fuzz_svg_path PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_svg_path PRIVATE Qt6::Core Qt6::Gui ${OpenCV_LIBS})
endif()
