# The pan tracking under libFuzzer against its rules, built only where clang and its
# fuzzer runtime are present. The two tracking sources are compiled by clang (measured
# for coverage); the rest of the IO-board manager and the pan registry come from the
# gcc-built library, whose members for those two files then stay out of the link. The
# fuzzer starts no board programs (fuzz_sysroot.cpp in place of the library's).
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    jex_add_fuzzer(pantracking
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pantracking.cpp
                ${CMAKE_CURRENT_LIST_DIR}/fuzz_sysroot.cpp
                ${src}/fieldbus/masteriomanager_pans.cpp ${src}/fieldbus/masteriomanager_nfc.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/pantracking ${src} ${JEX_SOURCE_DIRS}
        QT Qt5::Gui Qt5::Widgets Qt5::Qml Qt5::QmlModels Qt5::Quick Qt5::QuickWidgets
           Qt5::Network Qt5::DBus Qt5::SerialPort
        LIBS jexlib jexresources
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/panfuzz/corpus)
endif()
