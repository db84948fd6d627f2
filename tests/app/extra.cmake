# A small program that runs the crash hook in a process of its own: the
# exception-safe application, start-up failures and std::terminate.
add_executable(qv_crash_helper ${CMAKE_CURRENT_LIST_DIR}/helpers/crash_helper.cpp)
target_link_libraries(qv_crash_helper PRIVATE quorvane_gui)
# Its own functions are named in the stack traces the tests look for.
set_target_properties(qv_crash_helper PROPERTIES ENABLE_EXPORTS ON)
if(TARGET test_app)
  add_dependencies(test_app qv_crash_helper)
  target_compile_definitions(test_app PRIVATE QV_CRASH_HELPER="$<TARGET_FILE:qv_crash_helper>")
endif()

# Closes the window while a job still traces, in a process of its own.
add_executable(qv_close_helper ${CMAKE_CURRENT_LIST_DIR}/helpers/close_helper.cpp)
target_link_libraries(qv_close_helper PRIVATE quorvane_gui)
if(TARGET test_app)
  add_dependencies(test_app qv_close_helper)
  target_compile_definitions(test_app PRIVATE QV_CLOSE_HELPER="$<TARGET_FILE:qv_close_helper>")
endif()

# The equivalence tests run the command-line tool.
if(TARGET test_app AND TARGET quorvane-cli)
  add_dependencies(test_app quorvane-cli)
endif()
