# The program in a real window on a virtual X display, driven by real mouse events.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME screenrun_Portrait
         COMMAND ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_screenrun.py -v)
set_tests_properties(screenrun_Portrait PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py")
