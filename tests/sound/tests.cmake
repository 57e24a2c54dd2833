jex_add_test(tst_soundplayer ${CMAKE_CURRENT_LIST_DIR}/tst_soundplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_soundmanager ${CMAKE_CURRENT_LIST_DIR}/tst_soundmanager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_soundfiles ${CMAKE_CURRENT_LIST_DIR}/tst_soundfiles.cpp
    $<TARGET_OBJECTS:jexresources>)
