# The menu-import page, the import results and the day-part pages on the main screen of a
# hub built in-process, with menu files made by the menu tests' generator.
jex_add_test(tst_daypartscreens SHARDS 3 ${CMAKE_CURRENT_LIST_DIR}/tst_daypartscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../menu/menufilegenerator.cpp
    $<TARGET_OBJECTS:jexresources>)
