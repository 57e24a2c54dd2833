# The settings pager and the updates pager on the real main screen of an in-process hub.
jex_add_test(tst_pagerscreens ${CMAKE_CURRENT_LIST_DIR}/tst_pagerscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
# A hub comes up for every case.
set_tests_properties(tst_pagerscreens PROPERTIES TIMEOUT 900)
# Each case brings up a hub of its own: a table of them outlasts the default five minutes
# per test function on a loaded machine.
set_property(TEST tst_pagerscreens APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=900000")
