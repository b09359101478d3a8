# The Tulip Indicators C library, built from the source that scripts/install-deps fetched into
# the dependency cache (outside the sources). The app loads it at run time by file name, so it
# lands next to velkan_app with its licence (LGPL-3.0) beside it; nothing links against it.
set(VELKAN_DEPS_DIR "$ENV{VELKAN_DEPS_DIR}" CACHE PATH "Folder of the fetched third-party sources")
if(NOT VELKAN_DEPS_DIR)
  set(VELKAN_DEPS_DIR "$ENV{HOME}/.cache/velkan/deps" CACHE PATH "Folder of the fetched third-party sources" FORCE)
endif()
set(TULIP_SOURCE_DIR "${VELKAN_DEPS_DIR}/tulipindicators")

# The exact files of tulind 0.8.20; any other content is refused rather than built.
set(tulip_expected
  "tiamalgamation.c=1e74864ad3c308536eb170b7f2d3553e5db7adedbacb421463d6e1798504e949"
  "indicators.h=d96303225fecdccb89fb3d6a69e76d10148d71df3044388249d05b942453b76b")
foreach(entry ${tulip_expected})
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 expected)
  set(file "${TULIP_SOURCE_DIR}/${name}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Tulip Indicators: ${file} is missing; run scripts/install-deps "
                        "(it fetches the source into ${VELKAN_DEPS_DIR}).")
  endif()
  file(SHA256 "${file}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "Tulip Indicators: ${file} has SHA-256 ${actual}, expected ${expected}; "
                        "remove ${TULIP_SOURCE_DIR} and run scripts/install-deps again.")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endforeach()

add_library(tulipindicators SHARED "${TULIP_SOURCE_DIR}/tiamalgamation.c")
target_include_directories(tulipindicators PRIVATE "${TULIP_SOURCE_DIR}")
target_link_libraries(tulipindicators PRIVATE m)
# Built as its authors intend, whatever our build type: optimised, strict IEEE arithmetic (the
# NaN-filled outputs and comparisons rely on it), every function exported, no project warnings.
target_compile_options(tulipindicators PRIVATE -O2 -fno-fast-math)
set_target_properties(tulipindicators PROPERTIES
  C_VISIBILITY_PRESET default
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/app")
configure_file("${TULIP_SOURCE_DIR}/LICENSE" "${CMAKE_BINARY_DIR}/app/LICENSE.tulipindicators" COPYONLY)
