set(JEX_ERRORCONTROL_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(JEX_ERRORCONTROL_TEST_COMMON
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/privatemounts.cpp)

jex_add_test(tst_errordescriptions ${CMAKE_CURRENT_LIST_DIR}/tst_errordescriptions.cpp
    ${JEX_ERRORCONTROL_TEST_COMMON})
jex_add_test(tst_errorlog ${CMAKE_CURRENT_LIST_DIR}/tst_errorlog.cpp
    ${JEX_ERRORCONTROL_TEST_COMMON})
jex_add_test(tst_errorpoll ${CMAKE_CURRENT_LIST_DIR}/tst_errorpoll.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../modbus/ptypair.cpp ${JEX_ERRORCONTROL_TEST_COMMON})
add_dependencies(tst_errorpoll jexlinesim)
target_compile_definitions(tst_errorpoll PRIVATE JEXLINESIM_PATH="$<TARGET_FILE:jexlinesim>")
jex_add_test(tst_errorreadback ${CMAKE_CURRENT_LIST_DIR}/tst_errorreadback.cpp
    ${JEX_ERRORCONTROL_TEST_COMMON})
jex_add_test(tst_errorloghub ${CMAKE_CURRENT_LIST_DIR}/tst_errorloghub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp $<TARGET_OBJECTS:jexresources>)
