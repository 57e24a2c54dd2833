jex_add_test(tst_mainscreen ${CMAKE_CURRENT_LIST_DIR}/tst_mainscreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_hiddentags ${CMAKE_CURRENT_LIST_DIR}/tst_hiddentags.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
# Some sixty hubs come up in turn, one per cabinet and case.
set_tests_properties(tst_mainscreen PROPERTIES TIMEOUT 600)
