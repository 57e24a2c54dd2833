jex_add_test(tst_core ${CMAKE_CURRENT_LIST_DIR}/tst_core.cpp)
jex_add_test(tst_ratelimitedreport ${CMAKE_CURRENT_LIST_DIR}/tst_ratelimitedreport.cpp)
jex_add_test(tst_jsonnumber ${CMAKE_CURRENT_LIST_DIR}/tst_jsonnumber.cpp)
jex_add_test(tst_jsonkeys ${CMAKE_CURRENT_LIST_DIR}/tst_jsonkeys.cpp)
