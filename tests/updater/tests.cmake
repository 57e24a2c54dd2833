jex_add_test(tst_platforminfo ${CMAKE_CURRENT_LIST_DIR}/tst_platforminfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)

# The update download against web servers that the test starts on loopback ports.
find_program(JEX_UPDATER_PYTHON3 NAMES python3 HINTS /usr/bin)
jex_add_test(tst_networkupdater ${CMAKE_CURRENT_LIST_DIR}/tst_networkupdater.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
target_compile_definitions(tst_networkupdater PRIVATE
    PYTHON3="${JEX_UPDATER_PYTHON3}"
    UPDATESERVER="${CMAKE_CURRENT_LIST_DIR}/updateserver.py")

# The installer script as it is carried in the resources.
jex_add_test(tst_installupdate ${CMAKE_CURRENT_LIST_DIR}/tst_installupdate.cpp)
target_compile_definitions(tst_installupdate PRIVATE
    INSTALL_SCRIPT="${PROJECT_SOURCE_DIR}/resources/installUpdate.sh")
