# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Included by the layer check's own configure (CMAKE_PROJECT_INCLUDE): once every folder is read,
# writes each target's links as CMake evaluates them, whatever wrote them (a variable, a
# generator expression, a function's argument), to <build>/layer-links/<target>.links:
#   target<TAB>name<TAB>source folder
#   link<TAB>name<TAB>a library it links, or that its users link through it
include_guard(GLOBAL)

function(_tidewell_layer_links directory output)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_property(type TARGET ${target} PROPERTY TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        set(link "\nlink\t${target}\t")
        set(content "target\t${target}\t${directory}")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            string(APPEND content
                   "${link}$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>,${link}>")
        endif()
        string(APPEND content
               "${link}$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>,${link}>\n")
        file(GENERATE OUTPUT ${output}/${target}.links CONTENT "${content}" TARGET ${target})
    endforeach()
    get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        _tidewell_layer_links(${folder} ${output})
    endforeach()
endfunction()

function(_tidewell_all_layer_links)
    _tidewell_layer_links(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layer-links)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tidewell_all_layer_links)
