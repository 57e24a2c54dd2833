jex_add_test(tst_heateroperations ${CMAKE_CURRENT_LIST_DIR}/tst_heateroperations.cpp)
jex_add_test(tst_heaterscreens ${CMAKE_CURRENT_LIST_DIR}/tst_heaterscreens.cpp
    $<TARGET_OBJECTS:jexresources>)
