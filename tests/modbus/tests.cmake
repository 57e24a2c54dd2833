jex_add_test(tst_modbusmaster ${CMAKE_CURRENT_LIST_DIR}/tst_modbusmaster.cpp)
jex_add_test(tst_modbusfakeslave ${CMAKE_CURRENT_LIST_DIR}/tst_modbusfakeslave.cpp)
jex_add_test(tst_modbuspty ${CMAKE_CURRENT_LIST_DIR}/tst_modbuspty.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ptypair.cpp)

# Interop with an independent Modbus RTU implementation, where Debian's libmodbus is installed.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBMODBUS IMPORTED_TARGET libmodbus)
endif()
if(LIBMODBUS_FOUND)
    jex_add_test(tst_modbusinterop ${CMAKE_CURRENT_LIST_DIR}/tst_modbusinterop.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ptypair.cpp)
    target_link_libraries(tst_modbusinterop PRIVATE PkgConfig::LIBMODBUS)
else()
    message(STATUS "libmodbus not found: tst_modbusinterop not built")
endif()
