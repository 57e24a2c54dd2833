jex_add_test(tst_model SHARDS 2 ${CMAKE_CURRENT_LIST_DIR}/tst_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
