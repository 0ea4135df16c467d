# The code's layers, lowest first: each is one folder and one static library
# (ostinel_<layer>) that links only the layers named below it here. A layer's
# sources are compiled against a folder of its own (build/layers/<layer>/)
# that shows its folder and the folders of the layers below it and nothing
# else, so an include of a higher layer fails to compile.
set(OSTINEL_LAYERS ground samples dsp rhythm plugin prefs editor formats)
set(OSTINEL_LAYER_BELOW_ground "")
set(OSTINEL_LAYER_BELOW_samples ground)
set(OSTINEL_LAYER_BELOW_dsp samples)
set(OSTINEL_LAYER_BELOW_rhythm ground)
set(OSTINEL_LAYER_BELOW_plugin dsp rhythm)
set(OSTINEL_LAYER_BELOW_prefs plugin)
set(OSTINEL_LAYER_BELOW_editor prefs)
set(OSTINEL_LAYER_BELOW_formats editor)

# The layer's own folder and those of every layer below it.
function(_ostinel_layer_folders layer out)
    set(folders ${layer})
    foreach(below IN LISTS OSTINEL_LAYER_BELOW_${layer})
        _ostinel_layer_folders(${below} belowFolders)
        list(APPEND folders ${belowFolders})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# ostinel_add_layer(<layer> <sources...>): the layer's library, from sources
# in the calling folder.
function(ostinel_add_layer layer)
    set(target ostinel_${layer})
    add_library(${target} STATIC ${ARGN})

    set(view "${PROJECT_BINARY_DIR}/layers/${layer}")
    file(REMOVE_RECURSE "${view}")
    file(MAKE_DIRECTORY "${view}")
    _ostinel_layer_folders(${layer} folders)
    foreach(folder IN LISTS folders)
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE "${view}")

    target_link_libraries(${target} PUBLIC ostinel_framework)
    foreach(below IN LISTS OSTINEL_LAYER_BELOW_${layer})
        target_link_libraries(${target} PUBLIC ostinel_${below})
    endforeach()
    # The plug-ins are shared modules: every layer is linked into one.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
