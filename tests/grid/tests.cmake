# The tray bars, zone views, the press-and-go grid and the day-part chooser (QtQuickTest).
jex_add_test(tst_grid ${CMAKE_CURRENT_LIST_DIR}/tst_grid.cpp $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_grid PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
