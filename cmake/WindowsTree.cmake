# The 32-bit Windows build tree (cmake/mingw-i686.cmake), included by the
# top-level CMakeLists.txt when cross-compiling for Windows.
#
#   vhost_windows_gtest()          GoogleTest built from its sources
#   vhost_windows_erfa()           ERFA built from Debian's source package
#   vhost_windows_module_checks()  the module DLLs' export tables, checked
#
# At configure time the tree's Wine prefix is made once, so that the tests,
# run in parallel, find it ready.

set(VHOST_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
if(NOT EXISTS "${VHOST_WINE_PREFIX}/system.reg")
  message(STATUS "Making the Wine prefix ${VHOST_WINE_PREFIX}")
endif()
execute_process(
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init
  RESULT_VARIABLE vhost_wine_result)
if(NOT vhost_wine_result EQUAL 0 OR NOT EXISTS "${VHOST_WINE_PREFIX}/system.reg")
  message(WARNING "Wine could not make the prefix ${VHOST_WINE_PREFIX}: the tests will not run")
endif()

# The Debian package libgtest-dev ships GoogleTest's sources, which are built
# here for the target (no GoogleTest library for Windows is installed).
# Targets GTest::gtest and GTest::gtest_main, as find_package(GTest) gives.
function(vhost_windows_gtest)
  set(source "/usr/src/googletest/googletest")
  if(NOT EXISTS "${source}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest's sources are missing (${source}): install libgtest-dev")
  endif()
  # Win32 threads, not winpthreads, inside GoogleTest, as on any Windows.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${source}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main)
    # GoogleTest's own warning flags apply; the project's warnings-as-errors
    # do not.
    set_property(TARGET ${lib} PROPERTY COMPILE_OPTIONS "")
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  set(GTest_FOUND TRUE PARENT_SCOPE)
endfunction()

# ERFA, the fundamental-astronomy routines, for the target: Debian's source
# package erfa, fetched once with `apt-get source` into <build>/erfa (which
# needs a deb-src entry; tools/setup.sh adds one) and compiled here with the
# cross compiler.  Later configures use the fetched sources, offline.
# Target vhost_erfa, as the Linux trees define it over liberfa-dev.
function(vhost_windows_erfa)
  set(fetch_dir "${CMAKE_BINARY_DIR}/erfa")
  file(GLOB found LIST_DIRECTORIES true "${fetch_dir}/erfa-*/src/erfa.h")
  if(NOT found)
    # Fetched into a scratch folder first, so that a failed or interrupted
    # fetch leaves no half-unpacked tree for the next configure to take.
    set(scratch "${CMAKE_BINARY_DIR}/erfa-fetch")
    file(REMOVE_RECURSE "${scratch}")
    file(MAKE_DIRECTORY "${scratch}")
    message(STATUS "Fetching ERFA's sources: apt-get source erfa")
    execute_process(
      COMMAND apt-get source --only-source erfa
      WORKING_DIRECTORY "${scratch}"
      RESULT_VARIABLE fetch_result
      OUTPUT_VARIABLE fetch_output
      ERROR_VARIABLE fetch_output)
    file(GLOB unpacked LIST_DIRECTORIES true "${scratch}/erfa-*/src/erfa.h")
    if(NOT fetch_result EQUAL 0 OR NOT unpacked)
      file(REMOVE_RECURSE "${scratch}")
      message(FATAL_ERROR
        "ERFA's sources could not be fetched with 'apt-get source erfa' (result: ${fetch_result}):\n"
        "${fetch_output}\n"
        "The Windows tree builds ERFA from Debian's source package erfa; fetching it needs the "
        "network once, a deb-src entry for this system's suite and dpkg-dev (./test.sh run as "
        "root sets these up).")
    endif()
    file(REMOVE_RECURSE "${fetch_dir}")
    file(RENAME "${scratch}" "${fetch_dir}")
    file(GLOB found LIST_DIRECTORIES true "${fetch_dir}/erfa-*/src/erfa.h")
  endif()
  list(SORT found)
  list(GET found -1 header)
  get_filename_component(src "${header}" DIRECTORY)
  get_filename_component(top "${src}" DIRECTORY)

  # The version macros the package's configure script would define.
  file(STRINGS "${top}/configure.ac" init REGEX "^AC_INIT\\(\\[erfa\\],\\[[0-9.]+\\]")
  file(STRINGS "${top}/configure.ac" sofa REGEX "SOFA_VERSION\\], \\[\"[0-9]+\"\\]")
  if(NOT init MATCHES "\\[([0-9]+)\\.([0-9]+)\\.([0-9]+)\\]")
    message(FATAL_ERROR "ERFA's version not found in ${top}/configure.ac")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(micro ${CMAKE_MATCH_3})
  if(NOT sofa MATCHES "\"([0-9]+)\"")
    message(FATAL_ERROR "ERFA's SOFA version not found in ${top}/configure.ac")
  endif()
  set(sofa_version ${CMAKE_MATCH_1})

  # Every routine; the package's own test programs (t_*.c) are left out.
  file(GLOB sources "${src}/*.c")
  list(FILTER sources EXCLUDE REGEX "/t_[^/]*\\.c$")
  add_library(vhost_erfa STATIC ${sources})
  target_include_directories(vhost_erfa SYSTEM PUBLIC "${src}")
  target_compile_definitions(vhost_erfa PRIVATE
    PACKAGE_VERSION="${major}.${minor}.${micro}" PACKAGE_VERSION_MAJOR=${major}
    PACKAGE_VERSION_MINOR=${minor} PACKAGE_VERSION_MICRO=${micro} SOFA_VERSION="${sofa_version}")
  # The library's own code, compiled as its package builds it: the project's
  # warnings-as-errors do not apply.
  set_property(TARGET vhost_erfa PROPERTY COMPILE_OPTIONS "")
endfunction()

# One test that reads the PE headers of the built files with the cross
# objdump, on the build machine: every module DLL a 32-bit PE whose exports
# are exactly the six module functions, undecorated; the runtime library,
# vessel-host and the test programs 32-bit PE files too; none of them
# needing a DLL of the compiler's runtime.  Called once all modules and tests
# are defined.
function(vhost_windows_module_checks)
  if(NOT VHOST_BUILD_TESTS)
    return()
  endif()
  get_property(modules GLOBAL PROPERTY VHOST_MODULES)
  get_property(programs GLOBAL PROPERTY VHOST_TEST_PROGRAMS)
  set(module_files "")
  foreach(target ${modules})
    list(APPEND module_files "$<TARGET_FILE:${target}>")
  endforeach()
  set(other_files "$<TARGET_FILE:vessel_runtime>")
  if(TARGET vessel-host)
    list(APPEND other_files "$<TARGET_FILE:vessel-host>")
  endif()
  foreach(target ${programs})
    list(APPEND other_files "$<TARGET_FILE:${target}>")
  endforeach()
  string(REPLACE ";" "|" module_files "${module_files}")
  string(REPLACE ";" "|" other_files "${other_files}")
  add_test(NAME WindowsPeFiles.ModuleExportsAndImports
    COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${VHOST_MINGW_OBJDUMP}"
            "-DMODULES=${module_files}" "-DOTHERS=${other_files}"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckPeExports.cmake")
endfunction()
