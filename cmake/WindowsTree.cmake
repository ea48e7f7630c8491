# The 32-bit Windows build tree (cmake/mingw-i686.cmake), included by the
# top-level CMakeLists.txt when cross-compiling for Windows.
#
#   vhost_windows_gtest()          GoogleTest built from its sources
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
