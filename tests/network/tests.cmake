jex_add_test(tst_networktooloutput ${CMAKE_CURRENT_LIST_DIR}/tst_networktooloutput.cpp)
# The configuration test prepares a board tree for every row: it runs as four.
foreach(t tst_networkconfig tst_networkreadback)
    set(shards "")
    if(t STREQUAL tst_networkconfig)
        set(shards SHARDS 4)
    endif()
    jex_add_test(${t} ${shards} ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
        ${CMAKE_CURRENT_LIST_DIR}/networkboard.h
        ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
    target_compile_definitions(${t} PRIVATE
        JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
endforeach()
jex_add_test(tst_networkscreens ${CMAKE_CURRENT_LIST_DIR}/tst_networkscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/networkboard.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_networkscreens PRIVATE
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
# The real program in a network namespace of its own applying the IoT agent's hand-over.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
add_test(NAME network_KivoConversion
         COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_networkrun.py -v KivoConversion)
set_tests_properties(network_KivoConversion PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py;JEX_MENU_FILES=$<TARGET_FILE:menufileseeds>")
