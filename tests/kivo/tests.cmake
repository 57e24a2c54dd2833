jex_add_test(tst_kivoformatter ${CMAKE_CURRENT_LIST_DIR}/tst_kivoformatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_kivosettings ${CMAKE_CURRENT_LIST_DIR}/tst_kivosettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_kivoholds ${CMAKE_CURRENT_LIST_DIR}/tst_kivoholds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_kivoperformance ${CMAKE_CURRENT_LIST_DIR}/tst_kivoperformance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/binstatefeed.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_kivocommands ${CMAKE_CURRENT_LIST_DIR}/tst_kivocommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_kivohandover ${CMAKE_CURRENT_LIST_DIR}/tst_kivohandover.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
# The process the hand-over crash test kills: it keeps writing hand-over files.
add_executable(handoverwriter ${CMAKE_CURRENT_LIST_DIR}/handoverwriter.cpp)
target_link_libraries(handoverwriter PRIVATE jexlib)
add_dependencies(tst_kivohandover handoverwriter)
target_compile_definitions(tst_kivohandover PRIVATE
    HANDOVERWRITER_PATH="$<TARGET_FILE:handoverwriter>")
jex_add_test(tst_kivoholdchanges ${CMAKE_CURRENT_LIST_DIR}/tst_kivoholdchanges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kivorig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
