# The end-of-line agent's framing and dispatch under libFuzzer, built only where clang and
# its fuzzer runtime are present. The agent's two source files are compiled by clang; its
# meta-object code and the rest come from the gcc-built library.
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    jex_add_fuzzer(eolrequests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_eolrequests.cpp
                ${src}/eol/eoltesting.cpp ${src}/eol/eoltesting_requests.cpp
                ${src}/core/jsonkeys.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/eol ${src} ${JEX_SOURCE_DIRS}
        QT Qt5::Gui Qt5::Widgets Qt5::Qml Qt5::QmlModels Qt5::Quick Qt5::QuickWidgets
           Qt5::Network Qt5::DBus Qt5::SerialPort Qt5::Test
        LIBS jexlib
        DEPENDS ${PROJECT_SOURCE_DIR}/tests/eol/recordingcabinet.h ${src}/eol/eoltesting.h
                ${src}/eol/eolcabinet.h ${src}/core/jsonkeys.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/eolrequests-corpus
        SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds)
endif()
