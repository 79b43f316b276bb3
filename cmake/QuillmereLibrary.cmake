# Layers, lowest first: platform, common, engine, ui, then the programs (worker, main, cli).
#
# quillmere_export_headers(<target>) gives a library an include root of its own that holds only the
# headers listed among its sources, at the path they have in the source tree, so "engine/plan.h"
# reads the same everywhere. A library sees the headers of what it links and nothing else: an
# include of a layer above it (or of a library it does not link) does not compile.
function(quillmere_export_headers target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(wanted "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
        cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        list(APPEND wanted ${root}/${relative})
        # Links that are already right stay untouched, so a reconfigure rebuilds nothing.
        if(IS_SYMLINK ${root}/${relative})
            file(READ_SYMLINK ${root}/${relative} current)
            if(current STREQUAL absolute)
                continue()
            endif()
            file(REMOVE ${root}/${relative})
        endif()
        cmake_path(GET relative PARENT_PATH folder)
        file(MAKE_DIRECTORY ${root}/${folder})
        file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
    endforeach()
    # A header dropped from the list is gone from the root too (generated headers are no links).
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
    foreach(path IN LISTS present)
        if(IS_SYMLINK ${path} AND NOT path IN_LIST wanted)
            file(REMOVE ${path})
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
