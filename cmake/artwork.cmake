# The screens' images: every SVG drawing under resources/artwork is rendered to PNG at
# build time by tools/artwork (jexartwork), as resources/artwork/images.txt lists, and
# the PNGs go into the bundle at both folders the QML files look in, "qml/images/" and
# "qml/widgets/images/". Sets JEX_ART_RCC_CPP, the compiled resource source for
# jexresources, and JEX_ART_PNGS, the rendered files.
find_package(Qt5 5.15 REQUIRED COMPONENTS Svg)

add_executable(jexartwork ${CMAKE_CURRENT_SOURCE_DIR}/tools/artwork/main.cpp)
target_link_libraries(jexartwork PRIVATE Qt5::Gui Qt5::Svg)

set(JEX_ART_SRC ${CMAKE_CURRENT_SOURCE_DIR}/resources/artwork)
set(JEX_ART_LIST ${JEX_ART_SRC}/images.txt)
set(JEX_ART_OUT ${CMAKE_CURRENT_BINARY_DIR}/images)
# The list decides which commands exist, so a change to it configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${JEX_ART_LIST})

file(STRINGS ${JEX_ART_LIST} art_lines)
set(art_svgs)
set(art_names)
set(JEX_ART_PNGS)
foreach(line IN LISTS art_lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(NOT line MATCHES "^([^ ]+) +([^ ]+\\.svg) ")
        message(FATAL_ERROR "${JEX_ART_LIST}: cannot read \"${line}\"")
    endif()
    set(png ${CMAKE_MATCH_1})
    set(svg ${CMAKE_MATCH_2})
    if(png IN_LIST art_names)
        message(FATAL_ERROR "${JEX_ART_LIST}: ${png} is listed twice")
    endif()
    list(APPEND art_names ${png})
    list(APPEND art_svgs ${svg})
    list(APPEND art_pngs_${svg} ${JEX_ART_OUT}/${png})
    list(APPEND JEX_ART_PNGS ${JEX_ART_OUT}/${png})
endforeach()
list(REMOVE_DUPLICATES art_svgs)

# One run per drawing renders all its images; the sizes and tints come from the list,
# so a change to it renders everything again.
foreach(svg IN LISTS art_svgs)
    add_custom_command(OUTPUT ${art_pngs_${svg}}
        COMMAND jexartwork --list ${JEX_ART_LIST} ${JEX_ART_SRC} ${JEX_ART_OUT} ${svg}
        DEPENDS jexartwork ${JEX_ART_SRC}/${svg} ${JEX_ART_LIST}
        COMMENT "Rendering ${svg}"
        VERBATIM)
endforeach()

set(art_qrc "<RCC><qresource prefix=\"/\">\n")
foreach(png IN LISTS art_names)
    foreach(folder qml/images qml/widgets/images)
        string(APPEND art_qrc "  <file alias=\"${folder}/${png}\">${JEX_ART_OUT}/${png}</file>\n")
    endforeach()
endforeach()
string(APPEND art_qrc "</qresource></RCC>\n")
set(JEX_ART_QRC ${CMAKE_CURRENT_BINARY_DIR}/artwork.qrc)
file(CONFIGURE OUTPUT ${JEX_ART_QRC} CONTENT "${art_qrc}")

# rcc is run here rather than by AUTORCC: this command waits for the rendered images and
# runs again whenever one of them changes.
set(JEX_ART_RCC_CPP ${CMAKE_CURRENT_BINARY_DIR}/qrc_artwork.cpp)
add_custom_command(OUTPUT ${JEX_ART_RCC_CPP}
    COMMAND Qt5::rcc --name artwork --output ${JEX_ART_RCC_CPP} ${JEX_ART_QRC}
    DEPENDS ${JEX_ART_QRC} ${JEX_ART_PNGS}
    COMMENT "Bundling the rendered images"
    VERBATIM)
set_source_files_properties(${JEX_ART_RCC_CPP} PROPERTIES SKIP_AUTOGEN ON)
