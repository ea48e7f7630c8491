# cmake -DBUILD_DIR=<tree> -DCONTROL=<target> -DREACH=<target> -DHEADER=<name> -P CheckModuleBoundary.cmake
#
# The test of the modules' include boundary: builds the target CONTROL, a
# module that must build, then REACH, the same module including the host
# header HEADER, which must fail because the compiler does not find HEADER.
if(NOT BUILD_DIR OR NOT CONTROL OR NOT REACH OR NOT HEADER)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=... -DCONTROL=... -DREACH=... -DHEADER=... -P CheckModuleBoundary.cmake")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${CONTROL}"
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the module ${CONTROL} should build but does not:\n${out}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${REACH}"
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
if(result EQUAL 0)
  message(FATAL_ERROR "the module ${REACH} includes ${HEADER} and still builds")
endif()
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(NOT out MATCHES "${header_pattern}: No such file or directory")
  message(FATAL_ERROR "the module ${REACH} fails to build, but not for want of ${HEADER}:\n${out}")
endif()
message(STATUS "${CONTROL} builds; ${REACH} does not find ${HEADER}")
