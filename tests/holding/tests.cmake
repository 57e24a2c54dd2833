jex_add_test(tst_probe ${CMAKE_CURRENT_LIST_DIR}/tst_probe.cpp)
jex_add_test(tst_zone ${CMAKE_CURRENT_LIST_DIR}/tst_zone.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_tray ${CMAKE_CURRENT_LIST_DIR}/tst_tray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
