# The dispatcher of the agent's messages under libFuzzer, built only where clang and its
# fuzzer runtime are present. Only the driver and the two files that read incoming
# messages are compiled by clang; the rest of the formatter and the managers come from
# the gcc-built library (see tests/peerfuzz/tests.cmake on why that links).
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    jex_add_fuzzer(kivomessages
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_kivomessages.cpp
                ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
                ${src}/jexKivo/jexkivo_commands.cpp ${src}/jexKivo/jexkivo_holdchanges.cpp
                ${src}/core/jsonkeys.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/kivo ${PROJECT_SOURCE_DIR}/tests ${src}
                 ${JEX_SOURCE_DIRS}
        QT Qt5::Gui Qt5::Widgets Qt5::Qml Qt5::QmlModels Qt5::Quick Qt5::QuickWidgets
           Qt5::Network Qt5::DBus Qt5::SerialPort Qt5::Test
        LIBS jexlib
        DEPENDS ${PROJECT_SOURCE_DIR}/tests/kivo/kivorig.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.h
                ${src}/jexKivo/jexkivo.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/kivomessages-corpus
        SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds)
endif()
