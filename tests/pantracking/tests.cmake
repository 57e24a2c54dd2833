# The NFC readers and the pan tracking of the IO-board manager: the tag tables and the
# last analysed ids, the readers on a pty line, and the tracking's scenarios.
jex_add_test(tst_pantracking ${CMAKE_CURRENT_LIST_DIR}/tst_pantracking.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_nfcreaders ${CMAKE_CURRENT_LIST_DIR}/tst_nfcreaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp)
jex_add_test(tst_nfcpty ${CMAKE_CURRENT_LIST_DIR}/tst_nfcpty.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../modbus/ptypair.cpp)
jex_add_test(tst_nfchub ${CMAKE_CURRENT_LIST_DIR}/tst_nfchub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)

# The real program on a pty line, without simulation; tags put into reader slots from
# outside. Debian's own interpreter starts in a fraction of the time a shim takes.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME nfcrun COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_nfcrun.py -v)
set_tests_properties(nfcrun PROPERTIES
    TIMEOUT 180
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py")
