# The clock: NTP reply checks, the hub's clock in a board tree with stand-in date and
# hwclock (against a small responder and chrony as a real server), and the real program
# as a primary asking an NTP server in a network namespace of its own.
jex_add_test(tst_ntpreply ${CMAKE_CURRENT_LIST_DIR}/tst_ntpreply.cpp)
jex_add_test(tst_clock ${CMAKE_CURRENT_LIST_DIR}/tst_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../network/networkboard.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_clock PRIVATE
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME clock_NtpRun
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_clockrun.py -v)
set_tests_properties(clock_NtpRun PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py;JEX_MENU_FILES=$<TARGET_FILE:menufileseeds>")
