# Optimised builds take the distribution's hardening flags from dpkg-buildflags, as a Debian
# package build would: stack protector, fortified library calls, read-only relocations and
# immediate binding. The build type keeps choosing optimisation and debug information. The
# sanitizer and fuzzer builds keep their own instrumentation instead.
if(KESTREL_SANITIZE OR KESTREL_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
endif()
find_program(KESTREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KESTREL_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: building without the distribution's hardening flags")
    return()
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${KESTREL_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    if(kind STREQUAL LDFLAGS)
        add_link_options(${flags})
    else()
        add_compile_options(${flags})
    endif()
endforeach()
