jex_add_test(tst_kivoformatter ${CMAKE_CURRENT_LIST_DIR}/tst_kivoformatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
