# Languages: the translator against a bundle of its own in which one language (French)
# is missing and Spanish carries a small test translation; the key injector; the hub's
# screenshot and inactivity return.
set(JEX_LANG_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/languages)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/translator_spa.ts
    PROPERTIES OUTPUT_LOCATION ${JEX_LANG_TEST_DIR})
qt5_add_translation(JEX_LANG_TEST_QM ${CMAKE_CURRENT_LIST_DIR}/translator_spa.ts)
file(CONFIGURE OUTPUT ${JEX_LANG_TEST_DIR}/translator.qrc CONTENT
"<RCC><qresource prefix=\"/\">
  <file alias=\"jextr_eng_USA.qm\">${CMAKE_BINARY_DIR}/qm/jextr_eng_USA.qm</file>
  <file alias=\"jextr_spa.qm\">${JEX_LANG_TEST_QM}</file>
</qresource></RCC>
")
jex_add_test(tst_translator ${CMAKE_CURRENT_LIST_DIR}/tst_translator.cpp
    ${JEX_LANG_TEST_DIR}/translator.qrc ${JEX_LANG_TEST_QM})
# The bundle's compiled translations are made with the resource bundle.
add_dependencies(tst_translator jexresources)

jex_add_test(tst_virtualkeyinput ${CMAKE_CURRENT_LIST_DIR}/tst_virtualkeyinput.cpp)

jex_add_test(tst_hubscreen ${CMAKE_CURRENT_LIST_DIR}/tst_hubscreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/boardtree.cpp
    $<TARGET_OBJECTS:jexresources>)
