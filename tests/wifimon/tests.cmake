jex_add_test(tst_wifilinkparser ${CMAKE_CURRENT_LIST_DIR}/tst_wifilinkparser.cpp)
jex_add_test(tst_wifimonitor ${CMAKE_CURRENT_LIST_DIR}/tst_wifimonitor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
jex_add_test(tst_wifistatslog ${CMAKE_CURRENT_LIST_DIR}/tst_wifistatslog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)

# The network tools' output readers under libFuzzer, built only where clang and its
# fuzzer runtime are present; seeded with typical outputs.
if(JEX_FUZZ_CLANGXX)
    jex_add_fuzzer(wifilink
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_wifilink.cpp
                ${PROJECT_SOURCE_DIR}/src/network/wifilinkparser.cpp
                ${PROJECT_SOURCE_DIR}/src/app/networktooloutput.cpp
                ${PROJECT_SOURCE_DIR}/src/core/dottedquad.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/src/network ${PROJECT_SOURCE_DIR}/src/app
                 ${PROJECT_SOURCE_DIR}/src/core
        QT Qt5::Network
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/wifimon/corpus
        SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds)
endif()
jex_add_test(tst_wifiscreens ${CMAKE_CURRENT_LIST_DIR}/tst_wifiscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_wifihub ${CMAKE_CURRENT_LIST_DIR}/tst_wifihub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_wifimonrun ${CMAKE_CURRENT_LIST_DIR}/tst_wifimonrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/privatesystembus.cpp)
target_link_libraries(tst_wifimonrun PRIVATE Qt5::DBus)
target_compile_definitions(tst_wifimonrun PRIVATE
    JEX_PROGRAM="$<TARGET_FILE:jex>"
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
add_dependencies(tst_wifimonrun jex)
