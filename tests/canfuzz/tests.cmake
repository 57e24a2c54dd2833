# The CAN message layer's receive path under libFuzzer, built only where clang and its
# fuzzer runtime are present. CTest writes the seeds with the peer tool's encoder, then
# runs the target briefly from them.
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    # The rate-limited report is shared by several folders; found wherever it lives.
    file(GLOB_RECURSE report_source CONFIGURE_DEPENDS ${src}/ratelimitedreport.cpp)
    list(GET report_source 0 report_source)
    get_filename_component(report_dir ${report_source} DIRECTORY)

    find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
    set(seed_dir ${CMAKE_CURRENT_BINARY_DIR}/canfuzz/seeds)
    add_test(NAME canfuzzseeds COMMAND ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/canfuzzseeds.py
                                       ${PROJECT_SOURCE_DIR}/tools/canpeer.py ${seed_dir})
    set_tests_properties(canfuzzseeds PROPERTIES FIXTURES_SETUP canfuzzseeds)

    jex_add_fuzzer(canframes
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_canframes.cpp
                ${src}/canbus/canbusmanager.cpp ${src}/canbus/canthread.cpp
                ${src}/canbus/cantransport.cpp ${src}/canbus/qsocketcan.cpp
                ${src}/canbus/candatagramsocket.cpp ${src}/canbus/canframe.cpp
                ${src}/canbus/cansendrequest.cpp ${src}/canbus/multipacketmsg.cpp
                ${src}/core/crc32.cpp ${src}/core/z5statemachine.cpp
                ${src}/core/z5machinebuilder.cpp ${src}/core/guardedsignaltransition.cpp
                ${src}/core/textlimit.cpp ${report_source}
        MOC ${src}/canbus/canbusmanager.h ${src}/canbus/canthread.h
            ${src}/canbus/cantransport.h ${src}/canbus/qsocketcan.h
            ${src}/canbus/candatagramsocket.h ${src}/core/z5statemachine.h
            ${src}/core/guardedsignaltransition.h ${report_dir}/ratelimitedreport.h
        INCLUDES ${src}/canbus ${src}/core ${report_dir}
        QT Qt5::Network
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${CMAKE_CURRENT_BINARY_DIR}/canfuzz/corpus
        SEEDS ${seed_dir}
        FIXTURE canfuzzseeds)
endif()
