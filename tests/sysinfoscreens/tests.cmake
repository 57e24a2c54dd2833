# The System Information page, the serial and model number dialog and the skin editor
# against fakes, in QtQuickTest.
jex_add_test(tst_sysinfoscreens ${CMAKE_CURRENT_LIST_DIR}/tst_sysinfoscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sysinfofakes.h ${CMAKE_CURRENT_LIST_DIR}/../common/calllog.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/quicktestsetup.h
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_sysinfoscreens PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
# A screen must load and run without a single QML warning.
set_tests_properties(tst_sysinfoscreens PROPERTIES FAIL_REGULAR_EXPRESSION "QWARN|Cannot open")

# The skin, the number dialog and the tool screens on the main screen of the real hub.
jex_add_test(tst_sysinfohub ${CMAKE_CURRENT_LIST_DIR}/tst_sysinfohub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
