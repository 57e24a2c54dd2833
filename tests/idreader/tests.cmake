jex_add_test(tst_idreader ${CMAKE_CURRENT_LIST_DIR}/tst_idreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
