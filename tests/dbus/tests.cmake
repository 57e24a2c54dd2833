jex_add_test(tst_dbusaccess ${CMAKE_CURRENT_LIST_DIR}/tst_dbusaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp
    $<TARGET_OBJECTS:jexresources>)
