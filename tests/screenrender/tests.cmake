# The review sheets' renderer, run as the script runs it.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME screenrender
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_screenrender.py -v)
set_tests_properties(screenrender PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "JEX_SCREENS=$<TARGET_FILE:jexscreens>;QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
