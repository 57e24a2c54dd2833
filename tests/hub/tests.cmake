jex_add_test(tst_hub ${CMAKE_CURRENT_LIST_DIR}/tst_hub.cpp
    $<TARGET_OBJECTS:jexresources>)
