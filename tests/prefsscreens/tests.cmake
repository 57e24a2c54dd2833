# The Preferences, Utilities and Language pages on the real main screen of an in-process
# hub, driven by taps.
jex_add_test(tst_prefsscreens SHARDS 4 ${CMAKE_CURRENT_LIST_DIR}/tst_prefsscreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagerig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)

# The same pages accepted on a primary and on a secondary, with the real program as the
# other controller over the datagram link (the rig of the link tests); and the cookbook saved
# on a secondary while that program, its primary, is off.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
jex_add_test(tst_prefsscreenslink SHARDS 2 ${CMAKE_CURRENT_LIST_DIR}/tst_prefsscreenslink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagerig.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_prefsscreenslink PRIVATE
    JEX_PROGRAM_PATH="$<TARGET_FILE:jex>"
    JEX_LINE_SLAVES_PATH="$<TARGET_FILE:jexlinesim>"
    JEX_PREPARE_SYSROOT_PATH="${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh"
    JEX_CANPEER_PATH="${CMAKE_SOURCE_DIR}/tools/canpeer.py"
    JEX_PYTHON_PATH="${JEX_PYTHON3}"
    PEER_HELPER_PATH="${CMAKE_CURRENT_LIST_DIR}/peerprogram.py")
add_dependencies(tst_prefsscreenslink jex jexlinesim)
