# The settings pager and the updates pager on the real main screen of an in-process hub.
jex_add_test(tst_pagerscreens SHARDS 10 ${CMAKE_CURRENT_LIST_DIR}/tst_pagerscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
