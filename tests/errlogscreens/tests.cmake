# The errors log page and the error-log export over the real error controller of an
# in-process hub.
jex_add_test(tst_errorlogpage ${CMAKE_CURRENT_LIST_DIR}/tst_errorlogpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp $<TARGET_OBJECTS:jexresources>)

# Every page the settings pager, the updates pager and the home screen mount, on every
# cabinet of the configuration table: one hub after another.
jex_add_test(tst_settingspagesload SHARDS 4 ${CMAKE_CURRENT_LIST_DIR}/tst_settingspagesload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp $<TARGET_OBJECTS:jexresources>)
