# `make package`: one Debian package per install component (cmake/Install.cmake), each with
# the dependencies its own programs' libraries need, so kestrel-cli installs without Qt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "The Kestrel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(KESTREL_SHELL)
    list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window reads the profiles and the Readme that kestrel-cli installs, of the same build.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_WINDOW_DEPENDS cli)

# The first line of a description is the package's summary; the rest stays under 80 columns.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME kestrel-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "command-line map sprite editor for Game Boy Advance ROMs
kestrel-cli reads and edits the 16-colour map sprites of five Game Boy Advance
games in the ROM file, for scripts and terminals: show a sprite's header and
palette, export and import frames and sprite sheets as 16-colour bitmaps, and
change palette numbers. The package also holds the game profiles (Sprites.ini)
and the Readme that the editor window reads.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME kestrel)
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "map sprite editor for Game Boy Advance ROMs
Kestrel edits the 16-colour map sprites of five Game Boy Advance games in the
ROM file: browse sprites and frames, paint tiles with undo and redo, change
palette numbers, and exchange frames with paint programs as 16-colour bitmaps.
The command-line tool kestrel-cli, in its own package, runs the same
operations from scripts.")
include(CPack)
