# SPDX-License-Identifier: GPL-3.0-or-later
# Run by ctest as it starts, from the script pravolin_discover_cases writes:
# lists the cases when the list is missing or older than what it depends on,
# then adds each case with add_case().
set(stale FALSE)
if(NOT EXISTS "${cases_file}")
  set(stale TRUE)
else()
  foreach(file IN LISTS depends)
    if("${file}" IS_NEWER_THAN "${cases_file}")
      set(stale TRUE)
    endif()
  endforeach()
endif()

if(stale)
  execute_process(COMMAND ${list_command}
                  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE code TIMEOUT 60)
  if(NOT code EQUAL 0 OR NOT listed MATCHES "[A-Za-z_]")
    file(REMOVE "${cases_file}")
    string(REPLACE ";" " " shown "${list_command}")
    set(why "could not list the cases of ${prefix} (${code}): ${shown}\n${errors}")
    message(WARNING "${why}")
    # A test that fails and shows why, in place of the cases.
    add_test("${prefix}cases_not_listed" "${cmake_command}" -E echo "${why}")
    set_tests_properties("${prefix}cases_not_listed" PROPERTIES FAIL_REGULAR_EXPRESSION ".")
    return()
  endif()
  file(WRITE "${cases_file}" "${listed}")
else()
  file(READ "${cases_file}" listed)
endif()

string(REGEX REPLACE "\\(\\)" "" listed "${listed}")
string(REGEX REPLACE "[\r\n]+" ";" listed "${listed}")
foreach(case IN LISTS listed)
  string(STRIP "${case}" case)
  if(case)
    add_case("${case}")
  endif()
endforeach()
