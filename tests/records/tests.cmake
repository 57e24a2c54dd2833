jex_add_test(tst_records SHARDS 3 ${CMAKE_CURRENT_LIST_DIR}/tst_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)

# The process the crash test kills: it keeps saving holding records.
add_executable(recordwriter ${CMAKE_CURRENT_LIST_DIR}/recordwriter.cpp)
target_link_libraries(recordwriter PRIVATE jexlib)
# It is also killed just before a rename, by the library of the menu's crash test.
add_dependencies(tst_records recordwriter renamekill)
target_compile_definitions(tst_records PRIVATE
    RECORDWRITER_PATH="$<TARGET_FILE:recordwriter>" RENAMEKILL_PATH="$<TARGET_FILE:renamekill>")
