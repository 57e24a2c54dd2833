jex_add_test(tst_simulationrun ${CMAKE_CURRENT_LIST_DIR}/tst_simulationrun.cpp)
target_compile_definitions(tst_simulationrun PRIVATE
    JEX_PROGRAM="$<TARGET_FILE:jex>"
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh"
    JEX_LINE_SLAVES="$<TARGET_FILE:jexlinesim>")
add_dependencies(tst_simulationrun jex jexlinesim)
