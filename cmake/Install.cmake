# `cmake --install` lays the programs and their files out as a Linux desktop expects; the
# programs find Sprites.ini and Readme.txt in ../share/kestrel from their bin folder.
# Two components, one Debian package each (cmake/Package.cmake): `cli` is kestrel-cli with the
# files both programs read, `window` is the editor and what a desktop needs to show it.
include(GNUInstallDirs)

set(KESTREL_APP_ID io.github.kestrel.Kestrel)
set(KESTREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kestrel)
set(KESTREL_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)

# The latest changelog entry names the version being built, so a release cannot ship an
# older entry on top.
set(KESTREL_CHANGELOG ${CMAKE_SOURCE_DIR}/resources/package/changelog.in)
file(STRINGS ${KESTREL_CHANGELOG} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kestrel \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "resources/package/changelog.in: the latest entry (${changelog_head}) "
                        "is not for version ${PROJECT_VERSION}")
endif()
configure_file(${KESTREL_CHANGELOG} ${KESTREL_DOC_BUILD_DIR}/changelog @ONLY)

# The machine-readable copyright file, its licence paragraph taken from LICENSE word for word.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" license_holder "${license_text}")
set(license_holder ${CMAKE_MATCH_1})
string(FIND "${license_text}" "Permission" license_start)
string(SUBSTRING "${license_text}" ${license_start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
file(WRITE ${KESTREL_DOC_BUILD_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Kestrel\n"
     "Upstream-Contact: ${KESTREL_MAINTAINER}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${license_holder}\n"
     "License: MIT\n"
     " ${license_text}\n")

# Compressed without name or time stamp (gzip -n), so that the same sources give the same bytes.
set(KESTREL_GZIPPED)
foreach(source resources/man/kestrel.1 resources/man/kestrel-cli.1 ${KESTREL_DOC_BUILD_DIR}/changelog)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    get_filename_component(name ${source} NAME)
    set(gzipped ${KESTREL_DOC_BUILD_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${gzipped} COMMAND gzip -9n -c ${source} > ${gzipped}
                       DEPENDS ${source} VERBATIM)
    list(APPEND KESTREL_GZIPPED ${gzipped})
endforeach()
add_custom_target(kestrel_docs ALL DEPENDS ${KESTREL_GZIPPED})

# The window's package holds the Readme among its documents; the file itself is kestrel-cli's.
file(CREATE_LINK ../../kestrel/Readme.txt ${KESTREL_DOC_BUILD_DIR}/Readme.txt SYMBOLIC)

# Each package carries its own copyright file and changelog, as Debian asks.
set(KESTREL_PACKAGE_DOCS ${KESTREL_DOC_BUILD_DIR}/copyright ${KESTREL_DOC_BUILD_DIR}/changelog.gz)

install(TARGETS kestrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${KESTREL_PACKAGE_DOCS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel-cli COMPONENT cli)
install(FILES resources/Sprites.ini resources/Readme.txt DESTINATION ${KESTREL_DATA_DIR} COMPONENT cli)
install(FILES ${KESTREL_DOC_BUILD_DIR}/kestrel-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
install(FILES resources/completion/kestrel-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)

if(KESTREL_SHELL)
    install(TARGETS kestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
    install(FILES ${KESTREL_PACKAGE_DOCS} ${KESTREL_DOC_BUILD_DIR}/Readme.txt
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel COMPONENT window)
    install(FILES resources/kestrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
            RENAME ${KESTREL_APP_ID}.desktop COMPONENT window)
    install(FILES resources/${KESTREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
            COMPONENT window)
    foreach(size 16 32 48 64 128 256)
        install(FILES resources/images/AAA_${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kestrel.png
                COMPONENT window)
    endforeach()
    install(FILES ${KESTREL_DOC_BUILD_DIR}/kestrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT window)
endif()
