# The holding-list receive path and the pan table reader under libFuzzer, built only
# where clang and its fuzzer runtime are present. CTest runs each briefly from seeds.
if(JEX_FUZZ_CLANGXX)
    add_executable(nfcfuzzseeds ${CMAKE_CURRENT_LIST_DIR}/nfcfuzzseeds.cpp)
    target_link_libraries(nfcfuzzseeds PRIVATE jexlib)
    set(nfc_seed_root ${CMAKE_CURRENT_BINARY_DIR}/nfcfuzz)
    add_test(NAME nfcfuzzseeds
             COMMAND nfcfuzzseeds ${nfc_seed_root}/holdinglist ${nfc_seed_root}/pantable)
    set_tests_properties(nfcfuzzseeds PROPERTIES FIXTURES_SETUP nfcfuzzseeds)

    # The holding list goes through the pan registry's whole receive path and the IO-board
    # manager's take-over: their sources are compiled by clang, the rest comes from the
    # gcc-built library (see tests/panfuzz/tests.cmake on why that links), starting no
    # board programs.
    set(src ${PROJECT_SOURCE_DIR}/src)
    jex_add_fuzzer(holdinglist
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_holdinglist.cpp
                ${PROJECT_SOURCE_DIR}/tests/panfuzz/fuzz_sysroot.cpp
                ${src}/nfc/holdinglistdatagram.cpp ${src}/nfc/nfcmanager.cpp
                ${src}/nfc/nfctagitem2.cpp ${src}/core/jsonnumber.cpp
                ${src}/fieldbus/masteriomanager_pans.cpp ${src}/fieldbus/masteriomanager_nfc.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/pantracking ${src} ${JEX_SOURCE_DIRS}
        QT Qt5::Gui Qt5::Widgets Qt5::Qml Qt5::QmlModels Qt5::Quick Qt5::QuickWidgets
           Qt5::Network Qt5::DBus Qt5::SerialPort
        LIBS jexlib jexresources
        DEPENDS ${src}/nfc/nfcmanager.h ${src}/nfc/holdinglistdatagram.h
                ${src}/nfc/nfctagitem2.h ${src}/core/jsonnumber.h
                ${PROJECT_SOURCE_DIR}/tests/pantracking/recordingpanhub.h
        CORPUS ${nfc_seed_root}/holdinglist-corpus
        SEEDS ${nfc_seed_root}/holdinglist
        FIXTURE nfcfuzzseeds)

    jex_add_fuzzer(pantable
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pantable.cpp ${src}/nfc/pantable.cpp
                ${src}/nfc/nfctagitem2.cpp ${src}/core/holdclock.cpp
        INCLUDES ${src}/nfc ${src}/core
        CORPUS ${nfc_seed_root}/pantable-corpus
        SEEDS ${nfc_seed_root}/pantable
        FIXTURE nfcfuzzseeds)
endif()
