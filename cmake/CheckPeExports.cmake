# cmake -DOBJDUMP=<cross objdump> -DMODULES=<a|b|...> [-DOTHERS=<a|b|...>] -P CheckPeExports.cmake
#
# Reads the PE headers of built Windows files with objdump -p and fails
# unless
# - every file is a 32-bit PE (objdump's "pei-i386", optional header magic
#   010b) and imports no DLL of the compiler's runtime (libgcc, libstdc++,
#   winpthreads), which are linked in statically;
# - every file of MODULES is a DLL whose export table holds exactly the six
#   module functions under their plain, undecorated names.
# The lists are separated by "|".
if(NOT OBJDUMP OR NOT MODULES)
  message(FATAL_ERROR "usage: cmake -DOBJDUMP=... -DMODULES=a|b [-DOTHERS=c|d] -P CheckPeExports.cmake")
endif()

set(expected_exports ExitModule GetModuleVersion InitModule ModuleDate ovcExit ovcInit)
list(SORT expected_exports)

string(REPLACE "|" ";" modules "${MODULES}")
string(REPLACE "|" ";" others "${OTHERS}")

function(fail file what)
  message(SEND_ERROR "${file}: ${what}")
endfunction()

foreach(file ${modules} ${others})
  if(NOT EXISTS "${file}")
    fail("${file}" "missing")
    continue()
  endif()
  execute_process(COMMAND "${OBJDUMP}" -p "${file}"
    OUTPUT_VARIABLE dump ERROR_VARIABLE dump_error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("${file}" "objdump failed: ${dump_error}")
    continue()
  endif()
  if(NOT dump MATCHES "file format pei-i386\n" OR NOT dump MATCHES "\nMagic[ \t]+010b[ \t]+\\(PE32\\)\n")
    fail("${file}" "not a 32-bit PE file")
  endif()
  string(REGEX MATCHALL "\n[ \t]*DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REGEX REPLACE "^\n[ \t]*DLL Name: " "" import "${import}")
    if(import MATCHES "^lib(gcc|stdc\\+\\+|winpthread)")
      fail("${file}" "imports the compiler runtime DLL ${import}")
    endif()
  endforeach()

  list(FIND modules "${file}" is_module)
  if(is_module EQUAL -1)
    continue()
  endif()
  string(REGEX MATCH "\nCharacteristics 0x[0-9a-f]+\n([ \t]+[^\n]*\n)*" characteristics "${dump}")
  if(NOT characteristics MATCHES "\n[ \t]+DLL\n")
    fail("${file}" "not a DLL")
  endif()
  # The names of the export table: the lines "\t[   i] Name" that follow
  # "[Ordinal/Name Pointer] Table", up to the blank line ending it.
  set(exports "")
  string(FIND "${dump}" "[Ordinal/Name Pointer] Table\n" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${dump}" ${at} -1 table)
    string(REGEX MATCH "^[^\n]*\n([ \t]+\\[[ 0-9]+\\] [^\n]*\n)*" table "${table}")
    string(REGEX MATCHALL "\\[[ 0-9]+\\] [^\n]*" entries "${table}")
    foreach(entry ${entries})
      string(REGEX REPLACE "^\\[[ 0-9]+\\] " "" name "${entry}")
      list(APPEND exports "${name}")
    endforeach()
  endif()
  list(SORT exports)
  if(NOT exports STREQUAL expected_exports)
    string(REPLACE ";" ", " got "${exports}")
    string(REPLACE ";" ", " want "${expected_exports}")
    fail("${file}" "exports [${got}], expected exactly [${want}]")
  endif()
endforeach()
list(LENGTH modules module_count)
list(LENGTH others other_count)
message(STATUS "checked ${module_count} module DLL(s) and ${other_count} other file(s)")
