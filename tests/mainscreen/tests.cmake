jex_add_test(tst_mainscreen SHARDS 6 ${CMAKE_CURRENT_LIST_DIR}/tst_mainscreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_hiddentags ${CMAKE_CURRENT_LIST_DIR}/tst_hiddentags.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
