jex_add_test(tst_statemachine ${CMAKE_CURRENT_LIST_DIR}/tst_statemachine.cpp)
