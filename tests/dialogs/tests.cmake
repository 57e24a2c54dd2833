jex_add_test(tst_dialogs ${CMAKE_CURRENT_LIST_DIR}/tst_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogfakes.h
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_dialogs PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
