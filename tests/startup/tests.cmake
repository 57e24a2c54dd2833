jex_add_test(tst_startup ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp)
target_compile_definitions(tst_startup PRIVATE
    JEX_PROGRAM="$<TARGET_FILE:jex>"
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
add_dependencies(tst_startup jex)
