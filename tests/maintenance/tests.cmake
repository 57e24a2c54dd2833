jex_add_test(tst_maintenance ${CMAKE_CURRENT_LIST_DIR}/tst_maintenance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_maintenance PRIVATE
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
