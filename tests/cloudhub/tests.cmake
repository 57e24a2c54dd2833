jex_add_test(tst_cloudhub ${CMAKE_CURRENT_LIST_DIR}/tst_cloudhub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
# The bus test once per role: a primary and a secondary controller.
foreach(role primary:32 secondary:2)
    string(REPLACE ":" ";" parts ${role})
    list(GET parts 0 roleName)
    list(GET parts 1 uiId)
    jex_add_test(tst_cloudbus_${roleName} ${CMAKE_CURRENT_LIST_DIR}/tst_cloudbus.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp
        $<TARGET_OBJECTS:jexresources>)
    target_compile_definitions(tst_cloudbus_${roleName} PRIVATE CLOUDBUS_UI_ID=${uiId})
endforeach()
