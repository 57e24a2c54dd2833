# The program in a real window on a virtual X display, driven by real mouse events.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME screenrun_Portrait
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_screenrun.py -v)
set_tests_properties(screenrun_Portrait PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py")

# The settings screens of the program in a real window, touched with real mouse events;
# a twin of its screen in the test gives the points.
jex_add_program_run_test(tst_settingsrun ${CMAKE_CURRENT_LIST_DIR}/tst_settingsrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../menu/menufilegenerator.cpp $<TARGET_OBJECTS:jexresources>)
# Every touch waits until the program draws its target, through X clients started per
# check: beside a loaded machine's other tests a run has taken more than seven minutes. It
# gets the time-out of every other test.
set_tests_properties(tst_settingsrun PROPERTIES TIMEOUT ${JEX_TEST_TIMEOUT})
