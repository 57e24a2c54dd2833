jex_add_test(tst_peerstatecheck ${CMAKE_CURRENT_LIST_DIR}/tst_peerstatecheck.cpp)
