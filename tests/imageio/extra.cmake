# libFuzzer target for the picture reader: only with clang and -DQV_FUZZ=ON, e.g.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_picture
#   build-fuzz/bin/fuzz_picture -rss_limit_mb=2048 -timeout=10 -max_total_time=1800 \
#       corpus/ tests/data/imageio/fuzz_seeds/
# The seeds are small pictures of every format (tests/imageio/fuzz/make_seeds.py).
option(QV_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(qv_picture_fuzz_lib
      ${CMAKE_SOURCE_DIR}/src/platform/imageio/picture.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/imageio/jpeg.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/imageio/avif.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/imageio/truncation.cpp)
  add_executable(fuzz_picture ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_picture.cpp
                              ${qv_picture_fuzz_lib})
  target_include_directories(fuzz_picture PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(fuzz_picture PRIVATE -fsanitize=fuzzer,address,undefined -g -O1)
  target_link_options(fuzz_picture PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_picture PRIVATE Qt6::Gui ${OpenCV_LIBS} JPEG::JPEG PkgConfig::AVIF)
endif()
