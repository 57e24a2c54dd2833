# The controller link over the datagram transport, with real processes: the peer tool
# and the real program in simulation, each class of the driver a test of its own.
# Debian's own interpreter starts in a fraction of the time a version manager's shim takes.
find_program(JEX_PYTHON3 NAMES python3 HINTS /usr/bin)
foreach(suite PeerTool Primary TwoPrograms NoCanLink Pair ResyncWindow Secondary SecondaryAway
              MissedImport PrimaryRestarts LinkCut MirrorRestarts ConvergeSecondary ConvergeMirror
              ConvergeSecondaryLongLoss ConvergeSecondaryStarts ConvergeClockBehind
              ConvergeClockAhead ConvergeClockFarAhead ConvergeMirrorGroup MenuCut
              ConvergeSecondaryKilled MenuNotStored MenuReloadLost MenuImportCut
              PeerImportLossy PeerImportPrimaryAway ConvergeSecondaryLossyStart)
    add_test(NAME canlink_${suite}
             COMMAND ${JEX_TEST_GUARD} ${JEX_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/test_canlink.py -v ${suite})
    # Link cuts wait out the link watch; the mirror is started twenty times; a table of
    # episodes runs on one pair; a refused menu may be asked for again only minutes later.
    # The other Converge classes start a pair for an episode or
    # two: a few minutes on two busy cores.
    if(suite MATCHES "^(MirrorRestarts|ConvergeSecondary|ConvergeMirror|MenuNotStored)$")
        set(timeout 900)
    elseif(suite MATCHES "^(LinkCut|MenuReloadLost|MenuImportCut|PeerImport.*)$"
           OR suite MATCHES "^Converge")
        set(timeout 300)
    else()
        set(timeout 120)
    endif()
    set_tests_properties(canlink_${suite} PROPERTIES
        TIMEOUT ${timeout}
        ENVIRONMENT "JEX_PROGRAM=$<TARGET_FILE:jex>;JEX_LINE_SLAVES=$<TARGET_FILE:jexlinesim>;JEX_PREPARE_SYSROOT=${CMAKE_SOURCE_DIR}/tools/prepare-sysroot.sh;JEX_CANPEER=${CMAKE_SOURCE_DIR}/tools/canpeer.py;JEX_MENU_FILES=$<TARGET_FILE:menufileseeds>")
endforeach()
