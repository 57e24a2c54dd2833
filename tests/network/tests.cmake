jex_add_test(tst_networktooloutput ${CMAKE_CURRENT_LIST_DIR}/tst_networktooloutput.cpp)
foreach(t tst_networkconfig tst_networkreadback)
    jex_add_test(${t} ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
        ${CMAKE_CURRENT_LIST_DIR}/networkboard.h
        ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp)
    target_compile_definitions(${t} PRIVATE
        JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
endforeach()
jex_add_test(tst_networkscreens ${CMAKE_CURRENT_LIST_DIR}/tst_networkscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/networkboard.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_networkscreens PRIVATE
    JEX_PREPARE_SYSROOT="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh")
