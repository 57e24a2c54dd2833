jex_add_test(tst_peersingle SHARDS 3 ${CMAKE_CURRENT_LIST_DIR}/tst_peersingle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
