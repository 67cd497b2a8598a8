# SPDX-License-Identifier: GPL-3.0-or-later
# Registers each case of a test executable or script as a CTest test of its
# own, as gtest_discover_tests does for GoogleTest: when ctest starts, a
# script lists the cases (again only once the executable or the script has
# changed since) and adds one test per case, which runs that case alone.
#
# pravolin_discover_cases(<prefix>
#   LIST <command>...         prints the cases, one a line; a trailing "()",
#                             as QtTest's -functions prints, is dropped
#   RUN <command>...          runs one case: its name goes after the command
#   DEPENDS <file>...         the list is made again once one is newer
#   [PROPERTIES <name> <value>...])
# Each test is named <prefix><case>. The commands and files may hold
# generator expressions.

set(PRAVOLIN_ADD_CASES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/AddCases.cmake)

# A CMake quoted argument holding `value` as it stands; a generator
# expression in it is left for file(GENERATE) to expand.
function(_pravolin_quote out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\${" "\\\${" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# The elements of a list, each quoted, separated by spaces.
function(_pravolin_quote_list out)
  set(quoted "")
  foreach(element IN LISTS ARGN)
    _pravolin_quote(q "${element}")
    string(APPEND quoted " ${q}")
  endforeach()
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

function(pravolin_discover_cases prefix)
  cmake_parse_arguments(PARSE_ARGV 1 CASES "" "" "LIST;RUN;DEPENDS;PROPERTIES")
  if(NOT CASES_LIST OR NOT CASES_RUN)
    message(FATAL_ERROR "pravolin_discover_cases(${prefix}): LIST and RUN are needed")
  endif()
  string(MAKE_C_IDENTIFIER "${prefix}" stem)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${stem}")

  # PARSE_ARGV keeps a value's own semicolons escaped: each property's value
  # stays one argument.
  set(properties "")
  list(LENGTH CASES_PROPERTIES count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET CASES_PROPERTIES ${i} name)
      list(GET CASES_PROPERTIES ${j} value)
      _pravolin_quote(value "${value}")
      string(APPEND properties " ${name} ${value}")
    endforeach()
  endif()

  _pravolin_quote_list(list_command ${CASES_LIST})
  _pravolin_quote_list(run_command ${CASES_RUN})
  _pravolin_quote_list(depends ${CASES_DEPENDS})
  _pravolin_quote(q_prefix "${prefix}")
  _pravolin_quote(q_cases "${base}_cases.txt")
  _pravolin_quote(q_script "${PRAVOLIN_ADD_CASES_SCRIPT}")
  _pravolin_quote(q_cmake "${CMAKE_COMMAND}")
  set(set_properties "")
  if(properties)
    set(set_properties "\n  set_tests_properties(\"\${prefix}\${case}\" PROPERTIES${properties})")
  endif()
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(prefix ${q_prefix})
set(list_command${list_command})
set(depends${depends})
set(cases_file ${q_cases})
set(cmake_command ${q_cmake})
macro(add_case case)
  add_test(\"\${prefix}\${case}\"${run_command} \"\${case}\")${set_properties}
endmacro()
include(${q_script})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
