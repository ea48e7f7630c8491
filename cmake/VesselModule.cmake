# add_vessel_module(NAME SOURCES src...)
#
# Builds one vessel module: a shared library loaded at run time (a MODULE
# library), named like its deliverable without a "lib" prefix, placed in the
# simulator root's Modules/ folder.  It links the runtime library (the
# simulator interface) and the frame's shared code, and nothing else.
function(add_vessel_module NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${NAME} MODULE ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${VHOST_MODULE_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${VHOST_MODULE_DIR}")
  target_link_libraries(${NAME} PRIVATE vessel_frame vessel_runtime)
  if(NOT WIN32)
    # The module resolves the runtime library from the executable's search
    # path; it must not reach anything it does not link.
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY VHOST_MODULES ${NAME})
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
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VHOST_TEST_ROOT=${VHOST_ROOT}")
  set_property(GLOBAL APPEND PROPERTY VHOST_TEST_PROGRAMS ${NAME})
endfunction()
