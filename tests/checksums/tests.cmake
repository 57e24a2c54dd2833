jex_add_test(tst_checksums ${CMAKE_CURRENT_LIST_DIR}/tst_checksums.cpp)
