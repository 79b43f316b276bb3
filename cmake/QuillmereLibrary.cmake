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
    # Made afresh at each configure, so a header dropped from the list is gone from the root too.
    file(REMOVE_RECURSE ${root})
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
        cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        cmake_path(GET relative PARENT_PATH folder)
        file(MAKE_DIRECTORY ${root}/${folder})
        file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
