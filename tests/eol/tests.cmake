jex_add_test(tst_eoltesting ${CMAKE_CURRENT_LIST_DIR}/tst_eoltesting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eolrig.h ${CMAKE_CURRENT_LIST_DIR}/recordingcabinet.h)

jex_add_test(tst_eolcabinet ${CMAKE_CURRENT_LIST_DIR}/tst_eolcabinet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)

# Takes the loopback down, so it runs in a network namespace of its own (root only; it
# skips elsewhere).
add_executable(tst_eollosttester ${CMAKE_CURRENT_LIST_DIR}/tst_eollosttester.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eolrig.h ${CMAKE_CURRENT_LIST_DIR}/recordingcabinet.h)
target_link_libraries(tst_eollosttester PRIVATE jexlib Qt5::Test)
target_include_directories(tst_eollosttester PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME tst_eollosttester
         COMMAND ${JEX_TEST_GUARD} ${CMAKE_CURRENT_LIST_DIR}/inprivatenet.sh $<TARGET_FILE:tst_eollosttester>)
set_tests_properties(tst_eollosttester PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The factory's test against the real program in a network namespace of its own, in a
# window on a virtual X display; the test is the tester's station on the LAN (root only).
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME eol_run
         COMMAND ${JEX_TEST_GUARD} ${CMAKE_CURRENT_LIST_DIR}/inprivatenet.sh ${JEX_PYTHON3} -B
                 ${CMAKE_CURRENT_LIST_DIR}/test_eolrun.py -v)
set_tests_properties(eol_run PROPERTIES
    TIMEOUT 400
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py")
