# The guard itself: tests side by side keep their X displays apart.
add_test(NAME guard_XDisplays
         COMMAND ${JEX_TEST_GUARD} ${CMAKE_CURRENT_LIST_DIR}/test_guardxdisplays.sh ${JEX_TEST_GUARD})
set_tests_properties(guard_XDisplays PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
