jex_add_test(tst_artwork ${CMAKE_CURRENT_LIST_DIR}/tst_artwork.cpp $<TARGET_OBJECTS:jexresources>)
target_compile_definitions(tst_artwork PRIVATE
    JEX_QML_DIR="${PROJECT_SOURCE_DIR}/qml"
    JEXARTWORK_PATH="$<TARGET_FILE:jexartwork>")
add_dependencies(tst_artwork jexartwork)
