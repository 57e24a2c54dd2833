jex_add_test(tst_cabinetconfig ${CMAKE_CURRENT_LIST_DIR}/tst_cabinetconfig.cpp)
