jex_add_test(tst_hub SHARDS 2 ${CMAKE_CURRENT_LIST_DIR}/tst_hub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
