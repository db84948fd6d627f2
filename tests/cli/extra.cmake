# The command-line tests run the real executable.
if(TARGET test_cli AND TARGET quorvane-cli)
  add_dependencies(test_cli quorvane-cli)
endif()
