# Every screen and dialog in the three languages, one cabinet per executable so that they
# run side by side: landscape with a peer (1), a cabinet of two rows (9), portrait (32),
# and turned upside down (36).
foreach(ui_id 1 9 32 36)
    jex_add_test(tst_screenfit_ui${ui_id} ${CMAKE_CURRENT_LIST_DIR}/tst_screenfit.cpp
        ${CMAKE_CURRENT_LIST_DIR}/fitcheck.h
        ${CMAKE_CURRENT_LIST_DIR}/../mainscreen/screenrig.h
        ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
        $<TARGET_OBJECTS:jexresources>)
    target_compile_definitions(tst_screenfit_ui${ui_id} PRIVATE JEX_FIT_UI_ID=${ui_id})
    set_tests_properties(tst_screenfit_ui${ui_id} PROPERTIES TIMEOUT 600)
endforeach()
