# The generic widgets and keyboards, run in QtQuickTest against the bundled screen files.
jex_add_test(tst_widgets ${CMAKE_CURRENT_LIST_DIR}/tst_widgets.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_widgets PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")
# A widget must load and run without a single QML warning (binding loop, undefined name,
# missing image).
set_tests_properties(tst_widgets PROPERTIES FAIL_REGULAR_EXPRESSION "QWARN|Cannot open")
