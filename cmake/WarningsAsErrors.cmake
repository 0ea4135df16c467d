# -DOSTINEL_WARNINGS_AS_ERRORS=ON (CI) makes every compiler warning in our own
# sources an error. The framework's and the vendored libraries' sources
# (third_party/), compiled into the same targets, keep their warnings as
# warnings: they are not ours to fix.

option(OSTINEL_WARNINGS_AS_ERRORS "Fail the build on a compiler warning in our own sources" OFF)

function(_ostinel_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _ostinel_collect_targets("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Call once, after every target exists.
function(ostinel_apply_warnings_as_errors)
    if(NOT OSTINEL_WARNINGS_AS_ERRORS)
        return()
    endif()

    _ostinel_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(sourceDir ${target} SOURCE_DIR)
        set(ours "")
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${sourceDir}/${source}")
            endif()
            cmake_path(NORMAL_PATH source)
            string(FIND "${source}" "${PROJECT_SOURCE_DIR}/" inSources)
            string(FIND "${source}" "${PROJECT_BINARY_DIR}/" inBuild)
            string(FIND "${source}" "${PROJECT_SOURCE_DIR}/third_party/" vendored)
            if(source MATCHES "\\.(c|cc|cpp|cxx)$" AND inSources EQUAL 0 AND NOT inBuild EQUAL 0
               AND NOT vendored EQUAL 0)
                list(APPEND ours "${source}")
            endif()
        endforeach()
        if(ours)
            set_source_files_properties(${ours} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Werror)
        endif()
    endforeach()
endfunction()
