jex_add_test(tst_translations ${CMAKE_CURRENT_LIST_DIR}/tst_translations.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_translations PRIVATE JEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
