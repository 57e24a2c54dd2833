jex_add_test(tst_statetracer ${CMAKE_CURRENT_LIST_DIR}/tst_statetracer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ovenmachine.h ${CMAKE_CURRENT_LIST_DIR}/tracelog.h)
jex_add_test(tst_statechart ${CMAKE_CURRENT_LIST_DIR}/tst_statechart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ovenmachine.h ${CMAKE_CURRENT_LIST_DIR}/tracelog.h)
jex_add_test(tst_tracehub ${CMAKE_CURRENT_LIST_DIR}/tst_tracehub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracelog.h ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
