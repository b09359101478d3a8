# What keeps a clean build short on a 2-core machine and a rebuild shorter still:
#  - ccache as the compiler launcher when it is installed;
#  - line-table debug information only (-g1) for test and benchmark programs;
#  - optionally (VELKAN_PCH), precompiled headers (Qt, Protocol Buffers, spdlog, GoogleTest) shared
#    by every target of a kind, so those headers are parsed a handful of times instead of in every
#    file. Off by default: GCC's precompiled headers here are 130-270 MB each, and loading one costs
#    about as much system time as the parsing it saves (a clean build measured 31.0 CPU-minutes
#    with them against 30.3 without), while the build folder grows by 1.2 GB.

# ---- Compiler cache
# A clone in any folder (CI's fresh checkouts) hits what another clone compiled: paths below the
# source folder are hashed relative to it and the working folder is left out of the hash. The
# precompiled headers need the pch_defines and time_macros sloppiness; ccache keeps the compiled
# header itself too, so a fresh build dir gets the same header back and its users hit as well.
option(VELKAN_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(VELKAN_CCACHE AND CCACHE_PROGRAM AND ENV_PROGRAM)
  set(velkan_launcher
    ${ENV_PROGRAM}
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${velkan_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${velkan_launcher})
  # A batch of sources includes each of them by its full path, so __FILE__ (GoogleTest's
  # assertions, log lines) would name the clone's folder and no other clone would hit; file names
  # relative to the source folder keep the batches the same in every clone.
  add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
elseif(VELKAN_CCACHE AND CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# ---- Linker
# mold links the many test programs, each against most of the app's libraries, several times
# faster than the default linker; scripts/install-deps installs it. VELKAN_LINKER=default keeps the
# toolchain's own.
set(VELKAN_LINKER mold CACHE STRING "Linker: mold (when installed) or default")
find_program(MOLD_PROGRAM mold)
if(VELKAN_LINKER STREQUAL "mold" AND MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# ---- Unity builds
# Most of a source's compile time goes to the headers it reads (Qt, Protocol Buffers messages,
# gRPC, GoogleTest): compiling a target's sources in batches reads them once per batch. Names at a
# file's top level therefore have to be unique within the target, anonymous namespaces included;
# a helper that several files need belongs in a shared header. The generated message code keeps
# one source per message package. VELKAN_UNITY=OFF compiles each source alone.
option(VELKAN_UNITY "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${VELKAN_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# ---- Debug information
# The optimised build with debug information (what scripts/build makes) carries line tables only
# (-g1): enough for the stack traces of crashes, sanitizers and the debugger's backtrace, at about
# a quarter less compile time and a fraction of the link time and disk of full tables. A developer
# who wants full tables asks for them: BUILD_TYPE=Debug, or -DVELKAN_DEBUG_INFO=full with the
# optimised build.
set(VELKAN_DEBUG_INFO lines CACHE STRING "Debug information of the RelWithDebInfo build: lines or full")
set_property(CACHE VELKAN_DEBUG_INFO PROPERTY STRINGS lines full)
if(VELKAN_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
elseif(NOT VELKAN_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VELKAN_DEBUG_INFO is lines or full, not '${VELKAN_DEBUG_INFO}'")
endif()

# Test and benchmark programs carry line tables whatever the choice above: full tables would only
# make their compiles and links slower.
function(velkan_program_debug_info target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# ---- Precompiled headers
# Every C++ library of ours and every GoogleTest program reuses the precompiled header of its kind,
# chosen from what it compiles against:
#   widgets / core / plain   libraries with Qt Widgets, with Qt but no widgets, without Qt
#   test_widgets / ...       the same for test programs (plus GoogleTest, and -g1 as above)
# A precompiled header is only taken when the compiler flags that it depends on match, so the
# users of one kind are given the same position-independent code flag and the spdlog definitions
# of its base; -Winvalid-pch (added by CMake) reports any file that falls back to the plain header.
# Folders with their own compiler settings (the formula engine, the generated Python parser) and
# C code are left alone.
option(VELKAN_PCH "Compile with shared precompiled headers" OFF)
set(VELKAN_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
set(VELKAN_PCH_SKIP_DIRS ${PROJECT_SOURCE_DIR}/tarvine ${PROJECT_SOURCE_DIR}/app/antlr4 ${PROJECT_SOURCE_DIR}/bench)

# All targets defined in `dir` and below.
function(_velkan_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _velkan_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets whose usage requirements reach the compiles of `target`.
function(_velkan_compile_deps target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue)
  endif()
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    # Private dependencies of a static library reach its users' link, not their compiles.
    if(item MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The base target of a kind: one empty file that makes the precompiled header.
function(_velkan_pch_base kind)
  set(base velkan_pch_${kind})
  if(TARGET ${base})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header of the kind ${kind}.\n")
  add_library(${base} STATIC ${source})
  target_link_libraries(${base} PRIVATE protobuf::libprotobuf spdlog::spdlog)
  if(kind MATCHES "widgets$")
    target_link_libraries(${base} PRIVATE Qt6::Widgets)
  elseif(kind MATCHES "core$")
    target_link_libraries(${base} PRIVATE Qt6::Core)
  endif()
  set(headers ${VELKAN_PCH_DIR}/common.h)
  if(kind MATCHES "^test_")
    target_link_libraries(${base} PRIVATE GTest::gtest GTest::gmock)
    velkan_program_debug_info(${base})
    list(APPEND headers ${VELKAN_PCH_DIR}/test.h)
  endif()
  if(kind MATCHES "widgets$")
    list(APPEND headers ${VELKAN_PCH_DIR}/qt_core.h ${VELKAN_PCH_DIR}/qt_widgets.h)
  elseif(kind MATCHES "core$")
    list(APPEND headers ${VELKAN_PCH_DIR}/qt_core.h)
  endif()
  target_compile_options(${base} PRIVATE -fPIC)
  velkan_warnings(${base})
  target_precompile_headers(${base} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${headers}>")
endfunction()

# Gives each of our C++ targets its kind's precompiled header; called once, after every folder.
function(velkan_precompile_headers)
  if(NOT VELKAN_PCH)
    return()
  endif()
  _velkan_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^velkan_pch_")
      continue()
    endif()
    set(skip FALSE)
    foreach(skip_dir ${VELKAN_PCH_SKIP_DIRS})
      string(FIND "${dir}/" "${skip_dir}/" at)
      if(at EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    # C sources would need a C header of their own; generated sources listed by path still count.
    if(skip OR NOT sources OR sources MATCHES "\\.c(;|$)" OR NOT sources MATCHES "\\.(cpp|cc)(;|$)")
      continue()
    endif()
    _velkan_compile_deps(${target} deps)
    set(test FALSE)
    if("GTest::gtest" IN_LIST deps OR "GTest::GTest" IN_LIST deps)
      set(test TRUE)
    elseif(type STREQUAL "EXECUTABLE")
      continue()  # programs of one file each: nothing to share
    endif()
    if("Qt6::Widgets" IN_LIST deps)
      set(kind widgets)
    elseif("Qt6::Core" IN_LIST deps)
      set(kind core)
    else()
      set(kind plain)
    endif()
    if(test)
      set(kind test_${kind})
      velkan_program_debug_info(${target})
    endif()
    _velkan_pch_base(${kind})
    target_compile_options(${target} PRIVATE -fPIC)
    if(NOT "spdlog::spdlog" IN_LIST deps)
      # The header holds spdlog, whose definitions must be the same where it is used.
      target_link_libraries(${target} PRIVATE spdlog::spdlog)
    endif()
    target_precompile_headers(${target} REUSE_FROM velkan_pch_${kind})
  endforeach()
endfunction()
