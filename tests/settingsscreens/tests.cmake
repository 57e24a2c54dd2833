# The settings pages, the files page and the platform dialog against fakes, in QtQuickTest.
jex_add_test(tst_settingsscreens ${CMAKE_CURRENT_LIST_DIR}/tst_settingsscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingsfakes.h ${CMAKE_CURRENT_LIST_DIR}/../common/calllog.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/quicktestsetup.h
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_settingsscreens PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
# A screen must load and run without a single QML warning (binding loop, undefined name,
# missing image).
set_tests_properties(tst_settingsscreens PROPERTIES FAIL_REGULAR_EXPRESSION "QWARN|Cannot open")

# The same screens with the real hub's context properties.
jex_add_test(tst_settingsscreenshub ${CMAKE_CURRENT_LIST_DIR}/tst_settingsscreenshub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
