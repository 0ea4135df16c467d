# Read by cpack before it makes the Windows installer (CPACK_PROJECT_CONFIG_FILE
# in cmake/WindowsInstaller.cmake): without NSIS's compiler on the build
# machine, packaging stops here, before anything is built or installed, with
# the package to install.
find_program(OSTINEL_MAKENSIS makensis)
if(NOT OSTINEL_MAKENSIS)
    message(FATAL_ERROR "The Windows installer needs makensis, from Debian's nsis package: "
                        "apt-get install nsis (or tools/windows/need-packages.sh nsis)")
endif()
