jex_add_test(tst_kivoformatter ${CMAKE_CURRENT_LIST_DIR}/tst_kivoformatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_kivosettings ${CMAKE_CURRENT_LIST_DIR}/tst_kivosettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_kivoholds ${CMAKE_CURRENT_LIST_DIR}/tst_kivoholds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_kivoperformance ${CMAKE_CURRENT_LIST_DIR}/tst_kivoperformance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/binstatefeed.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
