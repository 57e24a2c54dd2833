# The holding-list datagram parser and the pan table reader under libFuzzer, built only
# where clang and its fuzzer runtime are present. CTest runs each briefly from seeds.
if(JEX_FUZZ_CLANGXX)
    add_executable(nfcfuzzseeds ${CMAKE_CURRENT_LIST_DIR}/nfcfuzzseeds.cpp)
    target_link_libraries(nfcfuzzseeds PRIVATE jexlib)
    set(nfc_seed_root ${CMAKE_CURRENT_BINARY_DIR}/nfcfuzz)
    add_test(NAME nfcfuzzseeds
             COMMAND nfcfuzzseeds ${nfc_seed_root}/holdinglist ${nfc_seed_root}/pantable)
    set_tests_properties(nfcfuzzseeds PROPERTIES FIXTURES_SETUP nfcfuzzseeds)

    foreach(target holdinglist pantable)
        if(target STREQUAL "holdinglist")
            set(parser ${PROJECT_SOURCE_DIR}/src/nfc/holdinglistdatagram.cpp)
        else()
            set(parser ${PROJECT_SOURCE_DIR}/src/nfc/pantable.cpp)
        endif()
        jex_add_fuzzer(${target}
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp ${parser}
                    ${PROJECT_SOURCE_DIR}/src/nfc/nfctagitem2.cpp
                    ${PROJECT_SOURCE_DIR}/src/core/holdclock.cpp
            INCLUDES ${PROJECT_SOURCE_DIR}/src/nfc ${PROJECT_SOURCE_DIR}/src/core
            CORPUS ${nfc_seed_root}/${target}-corpus
            SEEDS ${nfc_seed_root}/${target}
            FIXTURE nfcfuzzseeds)
    endforeach()
endif()
