# The Windows installer: cmake --build build-windows --target package writes
# Ostinel-<version>-windows-x64-setup.exe with NSIS (makensis runs on the
# build machine). It installs
#   the VST3 bundle into %CommonProgramFiles%\VST3 and the CLAP module into
#   %CommonProgramFiles%\CLAP, where every host looks;
#   the Standalone into %ProgramFiles%\Ostinel, with a Start-menu entry;
#   the factory clap library into %ProgramData%\Tesselby\Ostinel, the folder
#   for everybody that the plug-in reads;
#   an uninstaller (also in Apps & features) that removes exactly that, and
#   the folders it made when they are left empty. The user's own presets and
#   settings stay.
# /S installs (and uninstalls) silently. A 64-bit installer: the plug-ins and
# the Standalone are 64-bit, and it sees the 64-bit folders and registry as they are.

set(OSTINEL_ARTEFACTS "${CMAKE_BINARY_DIR}/formats/Ostinel_artefacts/${CMAKE_BUILD_TYPE}")
set(OSTINEL_PACKAGE_LIBRARY "${CMAKE_BINARY_DIR}/package/OSLData.bin")

# The Standalone is the one file under the installation folder; the other
# places are written by the installer's own commands below, from the
# build tree.
install(PROGRAMS "${OSTINEL_ARTEFACTS}/Standalone/Ostinel.exe" DESTINATION .)
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                      \"${OSTINEL_ARTEFACTS}/VST3/Ostinel.vst3/Contents/x86_64-win/Ostinel.vst3\"
                                      -o \"${CMAKE_BINARY_DIR}/package/vst3/Ostinel.vst3/Contents/x86_64-win/Ostinel.vst3\"
                              COMMAND_ERROR_IS_FATAL ANY)")
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                      \"${OSTINEL_ARTEFACTS}/CLAP/Ostinel.clap\"
                                      -o \"${CMAKE_BINARY_DIR}/package/clap/Ostinel.clap\"
                              COMMAND_ERROR_IS_FATAL ANY)")
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Ostinel.exe\"
                              COMMAND_ERROR_IS_FATAL ANY)")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/package/vst3/Ostinel.vst3/Contents/x86_64-win")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/package/clap")

# The factory library is made (or found up to date) by the build machine's
# tools when packaging, so the package target alone builds a whole installer.
install(CODE "execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/tools/install-factory-library.sh\"
                                      \"${OSTINEL_HOST_BUILD_DIR}\" \"${OSTINEL_PACKAGE_LIBRARY}\"
                              COMMAND_ERROR_IS_FATAL ANY)")

# NSIS paths use backslashes; makensis on Linux reads the build tree's own.
set(vst3_source "${CMAKE_BINARY_DIR}/package/vst3/Ostinel.vst3")
set(clap_source "${CMAKE_BINARY_DIR}/package/clap/Ostinel.clap")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  SetShellVarContext all
  SetOutPath "$COMMONFILES64\VST3"
  File /r "@vst3_source@"
  SetOutPath "$COMMONFILES64\CLAP"
  File "@clap_source@"
  SetOutPath "$APPDATA\Tesselby\Ostinel"
  File "@OSTINEL_PACKAGE_LIBRARY@"
  SetOutPath "$INSTDIR"
]=])
string(CONFIGURE "${CPACK_NSIS_EXTRA_INSTALL_COMMANDS}" CPACK_NSIS_EXTRA_INSTALL_COMMANDS @ONLY)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  SetShellVarContext all
  Delete "$COMMONFILES64\VST3\Ostinel.vst3\Contents\x86_64-win\Ostinel.vst3"
  RMDir "$COMMONFILES64\VST3\Ostinel.vst3\Contents\x86_64-win"
  RMDir "$COMMONFILES64\VST3\Ostinel.vst3\Contents"
  RMDir "$COMMONFILES64\VST3\Ostinel.vst3"
  RMDir "$COMMONFILES64\VST3"
  Delete "$COMMONFILES64\CLAP\Ostinel.clap"
  RMDir "$COMMONFILES64\CLAP"
  Delete "$APPDATA\Tesselby\Ostinel\OSLData.bin"
  RMDir "$APPDATA\Tesselby\Ostinel"
  RMDir "$APPDATA\Tesselby"
]=])

# LZMA makes the smallest installer (104 MB against zlib's 127 MB) but takes
# about 190 s on one core against 23 s; CI, which only tries the installer,
# takes zlib.
set(OSTINEL_INSTALLER_COMPRESSOR lzma CACHE STRING "The installer's compression: lzma (smallest) or zlib (fastest)")
set_property(CACHE OSTINEL_INSTALLER_COMPRESSOR PROPERTY STRINGS lzma zlib bzip2)
set(CPACK_NSIS_COMPRESSOR "${OSTINEL_INSTALLER_COMPRESSOR}")
# Values reach the NSIS script as written (quotes and backslashes included).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR NSIS)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/WindowsInstallerTools.cmake")
set(CPACK_PACKAGE_NAME Ostinel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tesselby")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ostinel hand clap instrument (VST3, CLAP and Standalone)")
set(CPACK_PACKAGE_FILE_NAME "Ostinel-${PROJECT_VERSION}-windows-x64-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Ostinel")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Ostinel")
# The installer's title and the Start-menu folder.
set(CPACK_NSIS_PACKAGE_NAME "Ostinel")
set(CPACK_NSIS_DISPLAY_NAME "Ostinel")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer; after uninstalling, the vendor's registry key goes too
# when nothing else of the vendor's is left in it (the installer's own key
# below it is removed last).
set(CPACK_NSIS_DEFINES [=[
  Target amd64-unicode
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\Tesselby"
FunctionEnd
]=])
set(CPACK_NSIS_MENU_LINKS "Ostinel.exe" "Ostinel")
set(CPACK_NSIS_INSTALLED_ICON_NAME "Ostinel.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "https://tesselby.com")
set(CPACK_NSIS_CONTACT "support@tesselby.com")
# An older version is removed (silently with /S) before a new one goes in.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
