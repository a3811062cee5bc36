# `cmake --install` lays the programs and their files out as a Linux desktop expects; the
# programs find Sprites.ini and Readme.txt in ../share/kestrel from their bin folder.
include(GNUInstallDirs)

set(KESTREL_APP_ID io.github.kestrel.Kestrel)
set(KESTREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kestrel)

install(TARGETS kestrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(KESTREL_SHELL)
    install(TARGETS kestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES resources/Sprites.ini resources/Readme.txt DESTINATION ${KESTREL_DATA_DIR})
install(FILES resources/kestrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${KESTREL_APP_ID}.desktop)
install(FILES resources/${KESTREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES resources/images/AAA_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kestrel.png)
endforeach()
install(FILES resources/man/kestrel.1 resources/man/kestrel-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES resources/completion/kestrel-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# `make package`: a Debian package whose dependencies come from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "The Kestrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Map sprite editor for Game Boy Advance ROMs")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrel edits the 16-colour map sprites of five Game Boy Advance games in the ROM file: "
    "browse sprites and frames, paint tiles with undo and redo, change palette numbers, and "
    "exchange frames with paint programs as 16-colour bitmaps. kestrel-cli runs the same "
    "operations from scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Kestrel developers <kestrel@invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
