# The program itself in simulation mode on a private system bus, seen from the IoT agent's
# side: events of a 3x2 primary without pan tags, commands to a 5x2 primary with them.
jex_add_program_run_test(tst_cloudrun ${CMAKE_CURRENT_LIST_DIR}/tst_cloudrun.cpp)
jex_add_program_run_test(tst_cloudcmdrun ${CMAKE_CURRENT_LIST_DIR}/tst_cloudcmdrun.cpp)
