# The holding-list datagram parser and the pan table reader under libFuzzer, built only
# where clang and its fuzzer runtime are present. CTest runs each briefly from seeds.
if(JEX_FUZZ_CLANGXX)
    get_target_property(qt_core_includes Qt5::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(nfc_fuzz_includes)
    foreach(dir ${qt_core_includes} ${PROJECT_SOURCE_DIR}/src/nfc ${PROJECT_SOURCE_DIR}/src/core)
        list(APPEND nfc_fuzz_includes -I${dir})
    endforeach()
    set(nfc_fuzz_common
        ${PROJECT_SOURCE_DIR}/src/nfc/nfctagitem2.cpp
        ${PROJECT_SOURCE_DIR}/src/core/holdclock.cpp)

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
        set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${target})
        set(fuzz_sources ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp ${parser} ${nfc_fuzz_common})
        add_custom_command(OUTPUT ${fuzz_bin}
            COMMAND ${JEX_FUZZ_CLANGXX} -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined
                    ${nfc_fuzz_includes} ${fuzz_sources} $<TARGET_FILE:Qt5::Core> -o ${fuzz_bin}
            DEPENDS ${fuzz_sources}
            COMMENT "Building the ${target} fuzzer with clang"
            VERBATIM)
        add_custom_target(fuzz_${target} ALL DEPENDS ${fuzz_bin})
        file(MAKE_DIRECTORY ${nfc_seed_root}/${target}-corpus)
        add_test(NAME fuzz_${target}
                 COMMAND ${fuzz_bin} -max_total_time=10 -timeout=5
                         ${nfc_seed_root}/${target}-corpus ${nfc_seed_root}/${target})
        set_tests_properties(fuzz_${target} PROPERTIES
            FIXTURES_REQUIRED nfcfuzzseeds
            TIMEOUT 120
            ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;QT_LOGGING_RULES=*.warning=false")
    endforeach()
endif()
