# world_rooms_check.cmake - the program's dependency rule: its sources
# (scenario/, output/, program/ of HOST_DIR, tests aside) include of the
# World's library only world/world.h (the façade), world/world_view.h (the
# view) and calls/recording_sketchpad.h (what a display is drawn on), and
# read no record of the World.  Fails naming each file and line that does.
#
#   cmake -DHOST_DIR=<source>/host -P world_rooms_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT HOST_DIR)
  message(FATAL_ERROR "HOST_DIR is not set")
endif()
set(allowed "world/world.h" "world/world_view.h" "calls/recording_sketchpad.h")
set(broken "")
foreach(folder scenario output program)
  file(GLOB_RECURSE sources RELATIVE "${HOST_DIR}" "${HOST_DIR}/${folder}/*.h" "${HOST_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    if(source MATCHES "/tests/")
      continue()
    endif()
    file(STRINGS "${HOST_DIR}/${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"((world|calls)/[^\"]*)\"")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          list(APPEND broken "${source}:${number}: includes ${CMAKE_MATCH_1}")
        endif()
      elseif(line MATCHES "(\\.|->)(Record\\(|BodyRecord\\(|Objects\\(\\)|Flight\\(\\))")
        list(APPEND broken "${source}:${number}: reads the World's rooms (${CMAKE_MATCH_0}...): read through World::View")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  list(JOIN broken "\n" text)
  message(FATAL_ERROR "the program reaches into the World's rooms:\n${text}")
endif()
message(STATUS "the program reads the World through world.h and its view alone")
