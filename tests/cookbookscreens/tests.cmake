# The cookbook on the real main screen of an in-process hub, driven by taps.
jex_add_test(tst_cookbookscreens SHARDS 6 ${CMAKE_CURRENT_LIST_DIR}/tst_cookbookscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp
    $<TARGET_OBJECTS:jexresources>)

# The list pieces over the real catalogue's edit copies, in QtQuickTest.
jex_add_test(tst_cookbooklists ${CMAKE_CURRENT_LIST_DIR}/tst_cookbooklists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_cookbooklists PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
set_tests_properties(tst_cookbooklists PROPERTIES FAIL_REGULAR_EXPRESSION "QWARN|Cannot open")
