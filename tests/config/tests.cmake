jex_add_test(tst_config ${CMAKE_CURRENT_LIST_DIR}/tst_config.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configtestdoubles.h)
jex_add_test(tst_configidentity ${CMAKE_CURRENT_LIST_DIR}/tst_configidentity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configtestdoubles.h)
