# Instrumented builds. The flags are added at directory scope before any
# target exists, so the shared code library (with the framework), the tests,
# the tools and the plug-in formats are all built the same way: a report from
# inside the framework shows up with a full stack just like one from our code.
#
#   -DOSTINEL_SANITIZE=address,undefined   AddressSanitizer + UBSan
#   -DOSTINEL_SANITIZE=thread              ThreadSanitizer
#   -DOSTINEL_FUZZ=ON                      libFuzzer targets (clang only);
#                                          combine with address,undefined

set(OSTINEL_SANITIZE "" CACHE STRING "Comma-separated sanitizers for every target (address,undefined or thread)")
option(OSTINEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(OSTINEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OSTINEL_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()

set(_ostinel_sanitize_flags "")
if(OSTINEL_SANITIZE)
    if(OSTINEL_SANITIZE MATCHES "thread" AND OSTINEL_SANITIZE MATCHES "address")
        message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
    endif()
    # Any report ends the run with a failure: UBSan would otherwise print and
    # carry on, and CI would pass.
    list(APPEND _ostinel_sanitize_flags "-fsanitize=${OSTINEL_SANITIZE}" -fno-sanitize-recover=all)
endif()

if(_ostinel_sanitize_flags OR OSTINEL_FUZZ)
    # Readable stacks at a small cost: frame pointers and line tables only.
    add_compile_options(${_ostinel_sanitize_flags} -fno-omit-frame-pointer -g1)
    add_link_options(${_ostinel_sanitize_flags})
endif()

if(OSTINEL_FUZZ)
    # Coverage feedback everywhere (the parsers under test live in the
    # framework); only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The LV2 format is finished by a prebuilt, uninstrumented helper that loads
# the plug-in library, which an instrumented library cannot be loaded into.
if(OSTINEL_SANITIZE OR OSTINEL_FUZZ)
    set(OSTINEL_INSTRUMENTED ON)
else()
    set(OSTINEL_INSTRUMENTED OFF)
endif()
