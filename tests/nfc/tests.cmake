jex_add_test(tst_nfc ${CMAKE_CURRENT_LIST_DIR}/tst_nfc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_nfclistener ${CMAKE_CURRENT_LIST_DIR}/tst_nfclistener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
