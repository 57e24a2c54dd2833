jex_add_test(tst_peermulti SHARDS 2 ${CMAKE_CURRENT_LIST_DIR}/tst_peermulti.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
