# The program itself in simulation mode on a private system bus: started with its own
# board tree, line and bus, so it runs longer than the in-process tests.
jex_add_test(tst_cloudrun ${CMAKE_CURRENT_LIST_DIR}/tst_cloudrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp)
target_compile_definitions(tst_cloudrun PRIVATE
    JEX_PROGRAM="$<TARGET_FILE:jex>"
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh"
    JEX_SIMULATION_MENU="${CMAKE_SOURCE_DIR}/tools/simulation-menu"
    JEX_LINE_SLAVES="$<TARGET_FILE:jexlinesim>")
add_dependencies(tst_cloudrun jex jexlinesim)
set_tests_properties(tst_cloudrun PROPERTIES LABELS cloudrun TIMEOUT 180)
