# A cross build (Windows) runs some of its own programs on the build machine:
# ostinel-artwork draws the panel's images (it reads the build machine's
# fonts, and images drawn by one program are the same in every build of the
# plug-in), and ostinel-claps and ostinel-pack make the factory library that
# the installer carries.
#
# This project is configured once more for the build machine in
# OSTINEL_HOST_BUILD_DIR and only those programs are built there; they follow
# every change to the sources. The folder's depth below the source folder
# decides whether ccache (with CCACHE_BASEDIR) can reuse a Linux build's
# objects: the "windows" preset puts it beside build/ for that reason.

set(OSTINEL_HOST_BUILD_DIR "${CMAKE_BINARY_DIR}/host" CACHE PATH
    "Where a cross build builds the programs it runs on the build machine")

include(ExternalProject)
set(OSTINEL_HOST_ARTWORK "${OSTINEL_HOST_BUILD_DIR}/resources/artwork/ostinel-artwork")
set(OSTINEL_HOST_CLAPS "${OSTINEL_HOST_BUILD_DIR}/tools/claps/ostinel-claps")
set(OSTINEL_HOST_PACK "${OSTINEL_HOST_BUILD_DIR}/tools/pack/ostinel-pack")
# The build machine's own compilers and libraries: neither the toolchain file
# nor the cross build's cache reaches this configuration.
ExternalProject_Add(ostinel_host_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${OSTINEL_HOST_BUILD_DIR}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DOSTINEL_BUILD_TESTS=OFF
        -DOSTINEL_BUILD_BENCH=OFF
        -DOSTINEL_BUILD_TOOLS=ON
        -DOSTINEL_WARNINGS_AS_ERRORS=${OSTINEL_WARNINGS_AS_ERRORS}
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${OSTINEL_HOST_BUILD_DIR}"
                  --target ostinel-artwork ostinel-claps ostinel-pack
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${OSTINEL_HOST_ARTWORK}" "${OSTINEL_HOST_CLAPS}" "${OSTINEL_HOST_PACK}"
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
