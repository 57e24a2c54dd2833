# The generator's menu data files: the fuzzer's seeds, and the import files of the
# two-program tests.
add_executable(menufileseeds ${CMAKE_CURRENT_LIST_DIR}/menufileseeds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../menu/menufilegenerator.cpp)
target_include_directories(menufileseeds PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../menu)
target_link_libraries(menufileseeds PRIVATE Qt5::Core)

# The menu data file reader under libFuzzer, built only where clang and its fuzzer
# runtime are present. CTest runs it briefly on the generator's files as seeds.
if(JEX_FUZZ_CLANGXX)
    set(seed_dir ${CMAKE_CURRENT_BINARY_DIR}/menufuzz/seeds)
    set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/menufuzz/corpus)
    add_test(NAME menufileseeds COMMAND menufileseeds ${seed_dir} ${corpus_dir})
    set_tests_properties(menufileseeds PROPERTIES FIXTURES_SETUP menufuzzseeds)

    jex_add_fuzzer(menudatafile
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_menudatafile.cpp
                ${PROJECT_SOURCE_DIR}/src/menu/menudatafile.cpp
                ${PROJECT_SOURCE_DIR}/src/modbus/qrxcrc.cpp
        INCLUDES ${PROJECT_SOURCE_DIR}/src/menu ${PROJECT_SOURCE_DIR}/src/modbus
        CORPUS ${corpus_dir}
        SEEDS ${seed_dir}
        FIXTURE menufuzzseeds)
endif()
