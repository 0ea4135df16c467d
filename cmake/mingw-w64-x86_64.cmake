# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the packages
# g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64).
#
#   cmake --preset windows        (CMakePresets.json)
#   cmake -S . -B build-windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#       -DOSTINEL_WINDOWS_DEPS=/path/to/prefix
#
# OSTINEL_WINDOWS_DEPS is the prefix filled by tools/windows/build-deps.sh
# (static libpng and libjpeg for MinGW, GoogleTest for the tests); libraries
# and headers are looked for there and in the MinGW sysroot only, never in
# the Linux system folders.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OSTINEL_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix flavour: its libstdc++ has std::thread, std::mutex and friends
# (winpthreads), which the framework and our code use.
set(CMAKE_C_COMPILER ${OSTINEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTINEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTINEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${OSTINEL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${OSTINEL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTINEL_WINDOWS_DEPS)
if(NOT OSTINEL_WINDOWS_DEPS AND DEFINED ENV{OSTINEL_WINDOWS_DEPS})
    set(OSTINEL_WINDOWS_DEPS "$ENV{OSTINEL_WINDOWS_DEPS}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${OSTINEL_MINGW_TRIPLE})
if(OSTINEL_WINDOWS_DEPS)
    # Each root is searched as a prefix itself (its include/, lib/, lib/cmake/).
    list(PREPEND CMAKE_FIND_ROOT_PATH "${OSTINEL_WINDOWS_DEPS}")
endif()

# Programs run at build time are the build machine's; libraries, headers and
# CMake packages are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, where a project asks it, must not find the Linux .pc files.
if(OSTINEL_WINDOWS_DEPS)
    set(ENV{PKG_CONFIG_LIBDIR} "${OSTINEL_WINDOWS_DEPS}/lib/pkgconfig")
else()
    set(ENV{PKG_CONFIG_LIBDIR} "/usr/${OSTINEL_MINGW_TRIPLE}/lib/pkgconfig")
endif()

# Prefer static archives: MinGW ships both libz.a and the import library
# libz.dll.a, and the binaries must load nothing but Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib)

# The GCC runtime, libstdc++ and winpthreads linked in, so the programs and
# the plug-in need no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (add_test, ctest) run under Wine where it is installed;
# Debian keeps wine64 outside PATH.
find_program(OSTINEL_WINE wine64 PATHS /usr/lib/wine)
if(OSTINEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${OSTINEL_WINE}")
endif()
