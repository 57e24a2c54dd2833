jex_add_test(tst_peerfiles ${CMAKE_CURRENT_LIST_DIR}/tst_peerfiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../menu/menufilegenerator.cpp
    $<TARGET_OBJECTS:jexresources>)
