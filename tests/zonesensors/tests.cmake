jex_add_test(tst_zonesensors SHARDS 2 ${CMAKE_CURRENT_LIST_DIR}/tst_zonesensors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
