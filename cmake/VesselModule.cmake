# The project's build helpers.
#
#   add_vessel_module(NAME SOURCES src... [DIRECTORY dir] [BARE])
#   vhost_copy_to_root(TARGET name FROM dir TO subdir FILES file...)
#   vhost_add_test(NAME SOURCES src... LIBS lib...)
#
# The custom target vessel_modules (made by the top-level CMakeLists.txt)
# stands for every deliverable module: whatever flies the simulator root
# depends on it.

# add_vessel_module(NAME SOURCES src... [DIRECTORY dir] [BARE])
#
# Builds one vessel module: a shared library loaded at run time (a MODULE
# library), named like its deliverable without a "lib" prefix.  It links the
# runtime library (the simulator interface) and the frame's shared code, and
# nothing else; it sees only the modules' headers (frame/for_modules).
#
# Without DIRECTORY it is a deliverable: it goes into the simulator root's
# Modules/ folder and is one of vessel_modules.  With DIRECTORY it is a
# module for tests only, placed there.  BARE: the module writes its exports
# by hand and does not link the frame's code.
function(add_vessel_module NAME)
  cmake_parse_arguments(ARG "BARE" "DIRECTORY" "SOURCES" ${ARGN})
  add_library(${NAME} MODULE ${ARG_SOURCES})
  if(ARG_DIRECTORY)
    set(dir "${ARG_DIRECTORY}")
  else()
    set(dir "${VHOST_MODULE_DIR}")
  endif()
  set_target_properties(${NAME} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${dir}"
    RUNTIME_OUTPUT_DIRECTORY "${dir}")
  if(ARG_BARE)
    target_link_libraries(${NAME} PRIVATE vessel_runtime)
  else()
    target_link_libraries(${NAME} PRIVATE vessel_frame vessel_runtime)
  endif()
  if(NOT WIN32 AND NOT VHOST_FUZZ)
    # The module resolves the runtime library from the executable's search
    # path; it must not reach anything it does not link.  (Not in the
    # fuzzing tree: clang's sanitizer runtime lives in the executable.)
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  if(NOT ARG_DIRECTORY)
    set_property(GLOBAL APPEND PROPERTY VHOST_MODULES ${NAME})
    add_dependencies(vessel_modules ${NAME})
  endif()
endfunction()

# vhost_copy_to_root(TARGET name FROM dir TO subdir FILES file...)
#
# A target (built by default) that copies each file, a path relative to FROM
# (relative to the current source folder), to the same relative path below
# the simulator root's folder TO, making the folders it needs.  Copies are
# remade when the source changes.
function(vhost_copy_to_root)
  cmake_parse_arguments(ARG "" "TARGET;FROM;TO" "FILES" ${ARGN})
  set(outputs "")
  foreach(file ${ARG_FILES})
    set(src "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FROM}/${file}")
    set(dst "${VHOST_ROOT}/${ARG_TO}/${file}")
    get_filename_component(dst_dir "${dst}" DIRECTORY)
    add_custom_command(OUTPUT "${dst}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dst_dir}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
      DEPENDS "${src}"
      COMMENT "Copying ${file} to the simulator root's ${ARG_TO} folder"
      VERBATIM)
    list(APPEND outputs "${dst}")
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()

# vhost_add_test(NAME SOURCES src... LIBS lib...)
#
# A GoogleTest program, registered with CTest.  Tests run with the build's
# simulator root as VHOST_TEST_ROOT.
function(vhost_add_test NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE VHOST_TEST_ROOT="${VHOST_ROOT}")
  # The test list is read when ctest runs; under Wine on a busy machine
  # starting a program can take longer than the 5 s allowed by default.
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180
    PROPERTIES ENVIRONMENT "VHOST_TEST_ROOT=${VHOST_ROOT}")
  set_property(GLOBAL APPEND PROPERTY VHOST_TEST_PROGRAMS ${NAME})
endfunction()
