# A test executable's tests as ctest tests, a few to a process.
#
# Starting a test process costs more than most tests: loading Qt's libraries
# alone takes a few tens of milliseconds, and on a loaded virtual machine page
# faults make it several times that. So the tests of one suite run together,
# up to kGroupSize to a process. The suites matching ALONE are the long checks
# split into rows to run side by side: each of their tests runs alone.
#
# The list is taken from the executable right after it is linked, so that it
# is made alongside the rest of the build rather than one executable after
# another when ctest starts.

set(_ridor_test_groups_script "${CMAKE_CURRENT_LIST_FILE}")

# ridor_discover_test_groups(<target> [PREFIX <p>] [FILTER <gtest filter>]
#                            [ALONE <suite regex>] [TIMEOUT <s>])
function(ridor_discover_test_groups target)
  cmake_parse_arguments(D "" "PREFIX;FILTER;ALONE;TIMEOUT" "" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-Dexe=$<TARGET_FILE:${target}>" "-Dout=${base}_groups.cmake"
      "-Dworkdir=${CMAKE_CURRENT_BINARY_DIR}" "-Dprefix=${D_PREFIX}" "-Dfilter=${D_FILTER}"
      "-Dalone=${D_ALONE}" "-Dtimeout=${D_TIMEOUT}" -P "${_ridor_test_groups_script}"
    BYPRODUCTS "${base}_groups.cmake"
    VERBATIM)
  # A change in how the groups are made makes them again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_ridor_test_groups_script}")
  # Made again here only where the list was lost since the executable was linked.
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(NOT EXISTS [==[${base}_groups.cmake]==] AND EXISTS [==[$<TARGET_FILE:${target}>]==])
  include([==[${_ridor_test_groups_script}]==])
  ridor_write_test_groups([==[$<TARGET_FILE:${target}>]==] [==[${base}_groups.cmake]==]
    [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${D_PREFIX}]==] [==[${D_FILTER}]==] [==[${D_ALONE}]==] [==[${D_TIMEOUT}]==])
endif()
if(EXISTS [==[${base}_groups.cmake]==])
  include([==[${base}_groups.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

set(kGroupSize 5)

# Lists the executable's tests and writes the add_test calls for ctest.
function(ridor_write_test_groups exe out workdir prefix filter alone timeout)
  set(args --gtest_list_tests)
  if(filter)
    list(APPEND args "--gtest_filter=${filter}")
  endif()
  execute_process(COMMAND "${exe}" ${args} WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${exe} failed (${result}):\n${errors}${listing}")
  endif()

  # Until ctest has timed a run, it starts the costliest first by these: the
  # sanitizer runs, then the long checks split into rows, then the rest.
  set(rows_cost 2)
  set(group_cost 0)
  if(prefix)
    set(rows_cost 4)
    set(group_cost 4)
  endif()

  set(script "")
  set(suite "")
  set(members "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A blank line at the end flushes the last suite.
  list(APPEND lines "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)")
      list(APPEND members "${CMAKE_MATCH_1}")
      continue()
    endif()
    # A new suite (or the end): write the one before.
    if(members)
      if(alone AND suite MATCHES "${alone}")
        foreach(test IN LISTS members)
          _ridor_add_group(script "${prefix}${suite}.${test}" "${suite}.${test}" 1 ${rows_cost})
        endforeach()
      else()
        list(LENGTH members count)
        math(EXPR last "${count} - 1")
        foreach(first RANGE 0 ${last} ${kGroupSize})
          list(SUBLIST members ${first} ${kGroupSize} chunk)
          list(LENGTH chunk n)
          list(TRANSFORM chunk PREPEND "${suite}.")
          list(JOIN chunk ":" pattern)
          if(count GREATER kGroupSize)
            math(EXPR index "${first} / ${kGroupSize} + 1")
            set(name "${prefix}${suite}#${index}")
          else()
            set(name "${prefix}${suite}")
          endif()
          _ridor_add_group(script "${name}" "${pattern}" ${n} ${group_cost})
        endforeach()
      endif()
    endif()
    set(members "")
    if(line MATCHES "^([^ #]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${out}" "${script}")
endfunction()

macro(_ridor_add_group var name pattern count cost)
  string(APPEND ${var}
    "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${pattern}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout}")
  # One test alone can report that it skipped; in a group, the others still ran.
  if(${count} EQUAL 1)
    string(APPEND ${var} " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  if(${cost} GREATER 0)
    string(APPEND ${var} " COST ${cost}")
  endif()
  string(APPEND ${var} ")\n")
endmacro()

if(CMAKE_SCRIPT_MODE_FILE AND exe)
  ridor_write_test_groups("${exe}" "${out}" "${workdir}" "${prefix}" "${filter}" "${alone}" "${timeout}")
endif()
