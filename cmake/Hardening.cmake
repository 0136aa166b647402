# The distribution's hardening for the build that is shipped: the Release build, which
# scripts/package packs and scripts/run shares, compiles and links with the flags
# dpkg-buildflags gives a Debian package with every hardening feature on (stack protector,
# fortified library calls, format checks, read-only relocations bound at start, position-
# independent executable) and its reproducibility flags (source paths relative to the checkout,
# a warning for time stamps compiled in). Its optimisation and debug-information flags are
# left out: the build type sets those. Test, sanitizer and fuzz builds keep their own flags.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT FENDREL_SANITIZE AND NOT FENDREL_FUZZ)
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(FENDREL_HARDENING "Compile and link with the distribution's hardening flags (dpkg-buildflags)"
  ${hardening_default})

if(FENDREL_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(FENDREL_DPKG_${kind} UNIX_COMMAND "${flags}")
  endforeach()
  add_compile_options(${FENDREL_DPKG_CPPFLAGS} "$<$<COMPILE_LANGUAGE:C>:${FENDREL_DPKG_CFLAGS}>"
    "$<$<COMPILE_LANGUAGE:CXX>:${FENDREL_DPKG_CXXFLAGS}>")
  add_link_options(${FENDREL_DPKG_LDFLAGS})
  message(STATUS "Hardening flags: ${FENDREL_DPKG_CPPFLAGS} ${FENDREL_DPKG_CXXFLAGS} ${FENDREL_DPKG_LDFLAGS}")
endif()
