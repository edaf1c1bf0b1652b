# Debian's hardening flags (fortify, stack protector, format checks, relro, bindnow) for optimised
# builds, as dpkg-buildflags gives them; the build type keeps choosing -O and -g, and the source path
# stays in the objects so that worktrees share the compiler cache. Sanitizer and fuzz builds keep
# their own flags.
if(NOT VORN_DEBIAN_FLAGS OR VORN_SANITIZE OR VORN_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(VORN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VORN_DPKG_BUILDFLAGS)
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${VORN_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?|f(file|debug|macro)-prefix-map=.*)$")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
