jex_add_test(tst_peermirror ${CMAKE_CURRENT_LIST_DIR}/tst_peermirror.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
