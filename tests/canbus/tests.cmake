jex_add_test(tst_canbus ${CMAKE_CURRENT_LIST_DIR}/tst_canbus.cpp)
