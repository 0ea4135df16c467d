# The Debian package: cmake --build build --target package writes
# ostinel_<version>_amd64.deb. It installs the formats into the system
# folders hosts search (/usr/lib/vst3, /usr/lib/lv2, /usr/lib/clap), the
# Standalone as /usr/bin/ostinel with its desktop entry, and the factory clap
# library at /opt/Tesselby/Ostinel, where the plug-in looks for a library
# installed for everybody. The same rules serve cmake --install (under
# CMAKE_INSTALL_PREFIX, the library always under /opt).

set(OSTINEL_ARTEFACTS "${CMAKE_BINARY_DIR}/formats/Ostinel_artefacts/${CMAKE_BUILD_TYPE}")
set(OSTINEL_PACKAGE_LIBRARY "${CMAKE_BINARY_DIR}/package/OSLData.bin")

install(DIRECTORY "${OSTINEL_ARTEFACTS}/VST3/Ostinel.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${OSTINEL_ARTEFACTS}/LV2/Ostinel.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
if(TARGET Ostinel_CLAP)
    install(FILES "${OSTINEL_ARTEFACTS}/CLAP/Ostinel.clap" DESTINATION lib/clap)
endif()
install(PROGRAMS "${OSTINEL_ARTEFACTS}/Standalone/Ostinel" DESTINATION bin RENAME ostinel)

# Installed binaries carry no symbols (the build's own keep theirs for
# debugging); CPack's stripping does not reach into the bundles.
install(CODE "file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/vst3/Ostinel.vst3/*.so\"
                                         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/lv2/Ostinel.lv2/*.so\"
                                         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/clap/Ostinel.clap\")
              foreach(binary IN LISTS binaries ITEMS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/ostinel\")
                  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                          --remove-section=.note \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
              endforeach()")

set(OSTINEL_STANDALONE "/usr/bin/ostinel")
configure_file("${PROJECT_SOURCE_DIR}/resources/ostinel.desktop.in" "${CMAKE_BINARY_DIR}/package/ostinel.desktop" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/package/ostinel.desktop" DESTINATION share/applications)

# Debian's policy files: the copyright and a changelog, compressed reproducibly.
install(FILES "${PROJECT_SOURCE_DIR}/resources/debian/copyright" DESTINATION share/doc/ostinel)
configure_file("${PROJECT_SOURCE_DIR}/resources/debian/changelog.in" "${CMAKE_BINARY_DIR}/package/changelog" @ONLY)
install(CODE "execute_process(COMMAND gzip -9nf \"${CMAKE_BINARY_DIR}/package/changelog\" -c
                              OUTPUT_FILE \"${CMAKE_BINARY_DIR}/package/changelog.gz\")")
install(FILES "${CMAKE_BINARY_DIR}/package/changelog.gz" DESTINATION share/doc/ostinel)
configure_file("${PROJECT_SOURCE_DIR}/resources/debian/ostinel.1.in" "${CMAKE_BINARY_DIR}/package/ostinel.1" @ONLY)
install(CODE "execute_process(COMMAND gzip -9nf \"${CMAKE_BINARY_DIR}/package/ostinel.1\" -c
                              OUTPUT_FILE \"${CMAKE_BINARY_DIR}/package/ostinel.1.gz\")")
install(FILES "${CMAKE_BINARY_DIR}/package/ostinel.1.gz" DESTINATION share/man/man1)
install(FILES "${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides" DESTINATION share/lintian/overrides
        RENAME ostinel)

# The factory library is made (or found up to date) when installing, so the
# package target alone builds a complete package.
install(CODE "execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/tools/install-factory-library.sh\"
                                      \"${CMAKE_BINARY_DIR}\" \"${OSTINEL_PACKAGE_LIBRARY}\"
                              COMMAND_ERROR_IS_FATAL ANY)")
install(FILES "${OSTINEL_PACKAGE_LIBRARY}" DESTINATION /opt/Tesselby/Ostinel PERMISSIONS OWNER_READ OWNER_WRITE
                                                                               GROUP_READ WORLD_READ)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostinel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tesselby")
set(CPACK_PACKAGE_CONTACT "Tesselby <support@tesselby.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hand clap instrument plug-in (VST3, LV2, CLAP, Standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Ostinel plays hand claps from MIDI notes or its own 16-step rhythm: a crowd\n"
    "of one to eight humanised clappers heard through a close and a room\n"
    "microphone, with an echo chamber, tilt and presence EQ and a compressor.\n"
    "This package holds the VST3, LV2 and CLAP plug-ins, the Standalone program\n"
    "and the factory library of recorded claps.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tesselby.com")
# Run-time dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
