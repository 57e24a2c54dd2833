# The program itself in simulation mode on a private system bus: started with its own
# board tree, line and bus, so it runs longer than the in-process tests.
function(jex_add_program_run_test name source)
    jex_add_test(${name} ${source} ${CMAKE_CURRENT_LIST_DIR}/programrun.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp ${ARGN})
    target_compile_definitions(${name} PRIVATE
        JEX_PROGRAM="$<TARGET_FILE:jex>"
        JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh"
        JEX_SIMULATION_MENU="${CMAKE_SOURCE_DIR}/tools/simulation-menu"
        JEX_LINE_SLAVES="$<TARGET_FILE:jexlinesim>")
    add_dependencies(${name} jex jexlinesim)
    set_tests_properties(${name} PROPERTIES LABELS cloudrun TIMEOUT 180)
endfunction()

jex_add_program_run_test(tst_cloudrun ${CMAKE_CURRENT_LIST_DIR}/tst_cloudrun.cpp)
# Commands of the agent carried out by a 5x2 primary with pan tags (UI id 32).
jex_add_program_run_test(tst_cloudcmdrun ${CMAKE_CURRENT_LIST_DIR}/tst_cloudcmdrun.cpp)
