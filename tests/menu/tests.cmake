jex_add_test(tst_catalogue ${CMAKE_CURRENT_LIST_DIR}/tst_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_dayparts ${CMAKE_CURRENT_LIST_DIR}/tst_dayparts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_menuimport ${CMAKE_CURRENT_LIST_DIR}/tst_menuimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menufilegenerator.cpp $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_roleitemmodel ${CMAKE_CURRENT_LIST_DIR}/tst_roleitemmodel.cpp)
