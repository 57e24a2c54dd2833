# The menu data file reader under libFuzzer, built only where clang and its fuzzer
# runtime are present. CTest runs it briefly on the generator's files as seeds.
if(JEX_FUZZ_CLANGXX)
    set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/fuzz_menudatafile)
    set(fuzz_sources
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_menudatafile.cpp
        ${PROJECT_SOURCE_DIR}/src/menu/menudatafile.cpp
        ${PROJECT_SOURCE_DIR}/src/modbus/qrxcrc.cpp)
    get_target_property(qt_core_includes Qt5::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(fuzz_includes)
    foreach(dir ${qt_core_includes} ${PROJECT_SOURCE_DIR}/src/menu ${PROJECT_SOURCE_DIR}/src/modbus)
        list(APPEND fuzz_includes -I${dir})
    endforeach()
    add_custom_command(OUTPUT ${fuzz_bin}
        COMMAND ${JEX_FUZZ_CLANGXX} -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined
                ${fuzz_includes} ${fuzz_sources} $<TARGET_FILE:Qt5::Core> -o ${fuzz_bin}
        DEPENDS ${fuzz_sources} ${PROJECT_SOURCE_DIR}/src/menu/menudatafile.h
        COMMENT "Building the menu data file fuzzer with clang"
        VERBATIM)
    add_custom_target(fuzz_menudatafile ALL DEPENDS ${fuzz_bin})

    add_executable(menufileseeds ${CMAKE_CURRENT_LIST_DIR}/menufileseeds.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../menu/menufilegenerator.cpp)
    target_include_directories(menufileseeds PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../menu)
    target_link_libraries(menufileseeds PRIVATE Qt5::Core)

    set(seed_dir ${CMAKE_CURRENT_BINARY_DIR}/menufuzz/seeds)
    set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/menufuzz/corpus)
    add_test(NAME menufileseeds COMMAND menufileseeds ${seed_dir} ${corpus_dir})
    set_tests_properties(menufileseeds PROPERTIES FIXTURES_SETUP menufuzzseeds)
    add_test(NAME fuzz_menudatafile
             COMMAND ${fuzz_bin} -max_total_time=10 -timeout=5 ${corpus_dir} ${seed_dir})
    set_tests_properties(fuzz_menudatafile PROPERTIES
        FIXTURES_REQUIRED menufuzzseeds
        TIMEOUT 120
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
