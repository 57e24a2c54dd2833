# The real program without simulation, its IO board on a pty reporting faults: the coded
# errors in the weekly log and on the bus, and the discard alarm through the player.
add_test(NAME faults_BoardFaultsAndAlarm
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_faults.py -v)
set_tests_properties(faults_BoardFaultsAndAlarm PROPERTIES
    TIMEOUT 400
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py;JEX_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
