# A cross build (Windows) draws the panel's images with the build machine's
# ostinel-artwork: the program reads the build machine's fonts, and images
# drawn by one program are the same in every build of the plug-in.
#
# OSTINEL_HOST_ARTWORK names such a program already built (a Linux build's
# resources/artwork/ostinel-artwork). Left empty, this project is configured
# once more for the build machine in OSTINEL_HOST_BUILD_DIR and only that
# program is built there; it follows every change to the sources. The
# folder's depth below the source folder decides whether ccache (with
# CCACHE_BASEDIR) can reuse a Linux build's objects: the "windows" preset puts
# it beside build/ for that reason.

set(OSTINEL_HOST_ARTWORK "" CACHE FILEPATH "The build machine's ostinel-artwork; empty: build it in OSTINEL_HOST_BUILD_DIR")
set(OSTINEL_HOST_BUILD_DIR "${CMAKE_BINARY_DIR}/host" CACHE PATH "Where a cross build builds the build machine's ostinel-artwork")

if(OSTINEL_HOST_ARTWORK)
    if(NOT EXISTS "${OSTINEL_HOST_ARTWORK}")
        message(FATAL_ERROR "OSTINEL_HOST_ARTWORK: no program at ${OSTINEL_HOST_ARTWORK}")
    endif()
    set(OSTINEL_ARTWORK_PROGRAM "${OSTINEL_HOST_ARTWORK}")
    set(OSTINEL_ARTWORK_DEPENDS "${OSTINEL_HOST_ARTWORK}")
    return()
endif()

include(ExternalProject)
set(host_program "${OSTINEL_HOST_BUILD_DIR}/resources/artwork/ostinel-artwork")
# The build machine's own compilers and libraries: neither the toolchain file
# nor the cross build's cache reaches this configuration.
ExternalProject_Add(ostinel_host_artwork
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${OSTINEL_HOST_BUILD_DIR}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DOSTINEL_BUILD_TESTS=OFF
        -DOSTINEL_BUILD_BENCH=OFF
        -DOSTINEL_BUILD_TOOLS=OFF
        -DOSTINEL_WARNINGS_AS_ERRORS=${OSTINEL_WARNINGS_AS_ERRORS}
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${OSTINEL_HOST_BUILD_DIR}" --target ostinel-artwork
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${host_program}"
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

set(OSTINEL_ARTWORK_PROGRAM "${host_program}")
# The program file alone: its build step runs every time (to follow the
# sources) but rewrites it only when it changed, and the images follow that.
set(OSTINEL_ARTWORK_DEPENDS "${host_program}")
