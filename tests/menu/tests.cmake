jex_add_test(tst_catalogue ${CMAKE_CURRENT_LIST_DIR}/tst_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_dayparts ${CMAKE_CURRENT_LIST_DIR}/tst_dayparts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp
    $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_menuimport ${CMAKE_CURRENT_LIST_DIR}/tst_menuimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../errorcontrol/privatemounts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menufilegenerator.cpp $<TARGET_OBJECTS:jexresources>)
jex_add_test(tst_roleitemmodel ${CMAKE_CURRENT_LIST_DIR}/tst_roleitemmodel.cpp)

# The crash test of menu saves: a saver process, a controller receiving a menu from the
# other one, and the library that kills either at a rename.
add_executable(menusaver ${CMAKE_CURRENT_LIST_DIR}/menusaver.cpp)
target_link_libraries(menusaver PRIVATE jexlib)
add_executable(menureceiver ${CMAKE_CURRENT_LIST_DIR}/menureceiver.cpp
    $<TARGET_OBJECTS:jexresources>)
target_link_libraries(menureceiver PRIVATE jexlib)
target_include_directories(menureceiver PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
add_library(renamekill SHARED ${CMAKE_CURRENT_LIST_DIR}/renamekill.cpp)
target_link_libraries(renamekill PRIVATE ${CMAKE_DL_LIBS})
jex_add_test(tst_menusavecrash ${CMAKE_CURRENT_LIST_DIR}/tst_menusavecrash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menufilegenerator.cpp $<TARGET_OBJECTS:jexresources>)
add_dependencies(tst_menusavecrash menusaver menureceiver renamekill)
target_compile_definitions(tst_menusavecrash PRIVATE
    MENUSAVER_PATH="$<TARGET_FILE:menusaver>" MENURECEIVER_PATH="$<TARGET_FILE:menureceiver>"
    RENAMEKILL_PATH="$<TARGET_FILE:renamekill>")
