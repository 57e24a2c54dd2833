# Modbus reply assembly and decoding under libFuzzer, built only where clang and its
# fuzzer runtime are present; tools/run-fuzz.sh runs it for longer.
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    jex_add_fuzzer(modbusreply
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_modbusreply.cpp
                ${src}/modbus/modbusrtuframe.cpp ${src}/modbus/qmodbusmaster.cpp
                ${src}/modbus/qmodbuspollinfo.cpp ${src}/modbus/qrxcrc.cpp
                ${src}/core/z5statemachine.cpp ${src}/core/z5machinebuilder.cpp
                ${src}/core/guardedsignaltransition.cpp ${src}/core/textlimit.cpp
        MOC ${src}/modbus/qmodbusmaster.h ${src}/modbus/qmodbuspollinfo.h
            ${src}/core/z5statemachine.h ${src}/core/guardedsignaltransition.h
        INCLUDES ${src}/modbus ${src}/core
        QT Qt5::SerialPort
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/modbusreply-corpus
        SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds)
    # The NTP reply check: whatever a server (or anyone else) sends.
    jex_add_fuzzer(ntpreply
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ntpreply.cpp ${src}/network/ntpreply.cpp
        INCLUDES ${src}/network
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/ntpreply-corpus
        SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds-ntpreply)
endif()
