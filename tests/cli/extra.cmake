# The command-line tests run the real executable.
if(TARGET test_cli AND TARGET quorvane-cli)
  add_dependencies(test_cli quorvane-cli)
endif()
# The pieces of the tool that are tested directly, not through the executable.
if(TARGET test_cli)
  target_sources(test_cli PRIVATE ${CMAKE_SOURCE_DIR}/src/cli/stderr_filter.cpp
                                  ${CMAKE_SOURCE_DIR}/src/cli/path_identity.cpp)
endif()
