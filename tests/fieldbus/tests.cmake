jex_add_test(tst_bininfo ${CMAKE_CURRENT_LIST_DIR}/tst_bininfo.cpp)
jex_add_test(tst_masteriomanager ${CMAKE_CURRENT_LIST_DIR}/tst_masteriomanager.cpp)
jex_add_test(tst_iosimulators ${CMAKE_CURRENT_LIST_DIR}/tst_iosimulators.cpp)
jex_add_test(tst_masteriopty ${CMAKE_CURRENT_LIST_DIR}/tst_masteriopty.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../modbus/ptypair.cpp)
jex_add_test(tst_nfcsimwindow ${CMAKE_CURRENT_LIST_DIR}/tst_nfcsimwindow.cpp)
target_compile_definitions(tst_nfcsimwindow PRIVATE JEX_QML_DIR="${CMAKE_SOURCE_DIR}/qml")
jex_add_test(tst_singlepoll ${CMAKE_CURRENT_LIST_DIR}/tst_singlepoll.cpp)
