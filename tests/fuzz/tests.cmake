# libFuzzer target for Modbus reply assembly, only with -DJEX_FUZZ=ON and clang:
#   cmake -S . -B build-fuzz -DJEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14
#   make -C build-fuzz fuzz_modbusreply && build-fuzz/tests/fuzz_modbusreply -max_total_time=60
option(JEX_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(JEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "JEX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    set(JEX_FUZZ_SRC ${CMAKE_SOURCE_DIR}/src)
    # The Modbus sources are built again here, instrumented, instead of the plain library.
    add_executable(fuzz_modbusreply
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_modbusreply.cpp
        ${JEX_FUZZ_SRC}/modbus/modbusrtuframe.cpp
        ${JEX_FUZZ_SRC}/modbus/qmodbusmaster.cpp ${JEX_FUZZ_SRC}/modbus/qmodbusmaster.h
        ${JEX_FUZZ_SRC}/modbus/qmodbuspollinfo.cpp ${JEX_FUZZ_SRC}/modbus/qmodbuspollinfo.h
        ${JEX_FUZZ_SRC}/modbus/qrxcrc.cpp
        ${JEX_FUZZ_SRC}/core/z5statemachine.cpp ${JEX_FUZZ_SRC}/core/z5statemachine.h
        ${JEX_FUZZ_SRC}/core/z5machinebuilder.cpp
        ${JEX_FUZZ_SRC}/core/guardedsignaltransition.cpp)
    target_include_directories(fuzz_modbusreply PRIVATE ${JEX_FUZZ_SRC}/modbus ${JEX_FUZZ_SRC}/core)
    target_compile_options(fuzz_modbusreply PRIVATE -fsanitize=fuzzer,address,undefined -g)
    target_link_options(fuzz_modbusreply PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_modbusreply PRIVATE Qt5::Core Qt5::SerialPort)
endif()
