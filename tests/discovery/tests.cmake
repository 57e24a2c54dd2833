jex_add_test(tst_discovery ${CMAKE_CURRENT_LIST_DIR}/tst_discovery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_discoveryhub ${CMAKE_CURRENT_LIST_DIR}/tst_discoveryhub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
# Real programs in network namespaces of their own on one bridge (root only).
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME discovery_run
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_discoveryrun.py -v)
set_tests_properties(discovery_run PROPERTIES
    TIMEOUT 240
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py;JEX_MENU_FILES=$<TARGET_FILE:menufileseeds>")
