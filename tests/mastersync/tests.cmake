jex_add_test(tst_mastersync ${CMAKE_CURRENT_LIST_DIR}/tst_mastersync.cpp)
