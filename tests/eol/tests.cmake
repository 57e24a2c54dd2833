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
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/inprivatenet.sh $<TARGET_FILE:tst_eollosttester>)
set_tests_properties(tst_eollosttester PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg")
