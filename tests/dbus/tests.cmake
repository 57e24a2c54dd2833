jex_add_test(tst_dbusaccess ${CMAKE_CURRENT_LIST_DIR}/tst_dbusaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp
    $<TARGET_OBJECTS:jexresources>)

# The shipped bus policy on a daemon set up like the distribution's system bus.
jex_add_test(tst_dbuspolicy ${CMAKE_CURRENT_LIST_DIR}/tst_dbuspolicy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_dbuspolicy PRIVATE
    JEX_DBUS_POLICY="${CMAKE_SOURCE_DIR}/resources/dbus/com.quellmark.DBus.conf")
