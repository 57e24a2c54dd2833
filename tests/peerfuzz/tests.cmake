# The hub's receive handlers of peer messages under libFuzzer, built only where clang
# and its fuzzer runtime are present. CTest writes the seeds, then runs the target
# briefly from them.
#
# The hub needs nearly the whole program. Only the driver and the four receive files
# are compiled by clang (instrumented, and measured for coverage); everything else comes
# from the gcc-built library. The linker loads an archive member only for a symbol still
# undefined, and the clang objects of the four files define every symbol their members
# do, so those members stay out (one loaded all the same would fail the link on its
# duplicate definitions).
if(JEX_FUZZ_CLANGXX)
    set(src ${PROJECT_SOURCE_DIR}/src)
    add_executable(peerfuzzseeds ${CMAKE_CURRENT_LIST_DIR}/peerfuzzseeds.cpp)
    target_link_libraries(peerfuzzseeds PRIVATE jexlib)
    set(seed_dir ${CMAKE_CURRENT_BINARY_DIR}/peerfuzz/seeds)
    set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/peerfuzz/corpus)
    add_test(NAME peerfuzzseeds COMMAND peerfuzzseeds ${seed_dir} ${corpus_dir})
    set_tests_properties(peerfuzzseeds PROPERTIES FIXTURES_SETUP peerfuzzseeds)

    jex_add_fuzzer(peermessages
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_peermessages.cpp
                ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
                ${src}/app/cabinetmanager_peer.cpp ${src}/app/cabinetmanager_peermulti.cpp
                ${src}/app/cabinetmanager_mirror.cpp ${src}/app/cabinetmanager_files.cpp
        INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests ${src} ${JEX_SOURCE_DIRS}
        QT Qt5::Gui Qt5::Widgets Qt5::Qml Qt5::QmlModels Qt5::Quick Qt5::QuickWidgets
           Qt5::Network Qt5::DBus Qt5::SerialPort Qt5::Test
        LIBS jexlib jexresources
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/peerfuzzinput.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/postedevents.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/canqueue.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/freeport.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/quickstartup.h
                ${CMAKE_CURRENT_LIST_DIR}/../common/fuzzcheck.h
        CORPUS ${corpus_dir}
        SEEDS ${seed_dir}
        FIXTURE peerfuzzseeds)
endif()
