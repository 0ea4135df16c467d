# The CLAP format: the CLAP SDK's headers, its C++ helpers and the JUCE-to-CLAP
# wrapper, all vendored in third_party/clap-juce-extensions (see
# third_party/README.md). Their own CMake files are not used: they carry
# install rules for the SDK's headers, which would end up in our package.
# This file declares the same targets by hand and brings in the wrapper's
# clap_juce_extensions_plugin().

set(OSTINEL_CLAP_WRAPPER_DIR "${CMAKE_CURRENT_LIST_DIR}/clap-juce-extensions")

add_library(clap INTERFACE)
target_include_directories(clap SYSTEM INTERFACE "${OSTINEL_CLAP_WRAPPER_DIR}/clap-libs/clap/include")
add_library(clap-core ALIAS clap)

add_library(clap-helpers INTERFACE)
target_include_directories(clap-helpers SYSTEM INTERFACE "${OSTINEL_CLAP_WRAPPER_DIR}/clap-libs/clap-helpers/include")
target_link_libraries(clap-helpers INTERFACE clap)

# The extensions a processor may implement (none of ours does; the wrapper
# needs the library either way).
add_library(clap_juce_extensions STATIC "${OSTINEL_CLAP_WRAPPER_DIR}/src/extensions/clap-juce-extensions.cpp")
target_include_directories(clap_juce_extensions SYSTEM PUBLIC "${OSTINEL_CLAP_WRAPPER_DIR}/include")
target_compile_definitions(clap_juce_extensions PUBLIC HAS_CLAP_JUCE_EXTENSIONS=1)
target_link_libraries(clap_juce_extensions PUBLIC clap clap-helpers)
set_target_properties(clap_juce_extensions PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    CXX_VISIBILITY_PRESET hidden)

# The wrapper's one source, compiled into the CLAP module.
add_library(clap_juce_sources INTERFACE)
set_property(TARGET clap_juce_sources PROPERTY CXX_STANDARD ${CMAKE_CXX_STANDARD})
set_property(TARGET clap_juce_sources PROPERTY CLAP_JUCE_SOURCE_DIR "${OSTINEL_CLAP_WRAPPER_DIR}")
target_sources(clap_juce_sources INTERFACE "${OSTINEL_CLAP_WRAPPER_DIR}/src/wrapper/clap-juce-wrapper.cpp")
target_include_directories(clap_juce_sources SYSTEM INTERFACE "${OSTINEL_CLAP_WRAPPER_DIR}/include")

include("${OSTINEL_CLAP_WRAPPER_DIR}/cmake/ClapTargetHelpers.cmake")

# The wrapper copies names into CLAP's fixed fields with strncpy bounded by the
# field's size; our names are far shorter, so GCC's truncation warning for it
# says nothing about this plug-in.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties("${OSTINEL_CLAP_WRAPPER_DIR}/src/wrapper/clap-juce-wrapper.cpp"
        PROPERTIES COMPILE_OPTIONS -Wno-stringop-truncation)
endif()
