# client_gtest_suites(<target> LABELS <label> TIMEOUT <seconds> [WORKING_DIRECTORY <dir>])
#
# Registers a GoogleTest executable with ctest as a few tests, each running
# some of its test suites in one process (`<exe> --gtest_filter=A.*:B.*`),
# found when ctest starts by listing the executable's tests. A sanitizer
# build pays about a second of start-up and leak scan per process (up to
# two for the screens' executables): one process per case made that most of
# a CI run on two cores, and one per suite still a quarter of it. Runs of
# CLIENT_SUITES_PER_TEST suites keep enough tests to fill both cores; each
# is named by its suites joined with commas, so `ctest -R Suite` still finds
# a suite's run.
option(CLIENT_TESTS_BY_CASE "Register each GoogleTest case as its own ctest test" OFF)
set(CLIENT_SUITES_PER_TEST 8 CACHE STRING "GoogleTest suites one ctest test runs in one process")

# The suites that run for minutes under the sanitizers (programs started and
# driven end to end, loads of a thousand connections). ctest starts the
# costliest tests first; on a fresh checkout it has no times of an earlier
# run, and these would start wherever they are declared, one of them
# perhaps last, running alone on a core while the other waits. Their cost
# makes ctest start them first, beside the short suites; each runs alone.
set(CLIENT_LONG_SUITES ClientProgram ServerLoad CliEndToEnd ServerProgram PackContentsTest
    FileServiceTest TradeProgram Modes/ClientSignals)

function(client_gtest_suites target)
  cmake_parse_arguments(G "" "LABELS;TIMEOUT;WORKING_DIRECTORY" "" ${ARGN})
  if(NOT G_WORKING_DIRECTORY)
    set(G_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(CLIENT_TESTS_BY_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${G_LABELS} TIMEOUT ${G_TIMEOUT}
                         WORKING_DIRECTORY ${G_WORKING_DIRECTORY})
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${script} CONTENT "\
# Generated: lists ${target}'s suites and adds a ctest test per run of them.
set(exe [==[$<TARGET_FILE:${target}>]==])
if(NOT EXISTS \"\${exe}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
execute_process(COMMAND \"\${exe}\" --gtest_list_tests
                WORKING_DIRECTORY [==[${G_WORKING_DIRECTORY}]==]
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  # The listing failed (a crash at start-up): one test that shows it.
  add_test([==[${target}_LISTING]==] \"\${exe}\" --gtest_list_tests)
  return()
endif()
set(long_suites [==[${CLIENT_LONG_SUITES}]==])
set(per_test ${CLIENT_SUITES_PER_TEST})
# Adds one test running the suites of the list; a name another executable
# already used is named with its own.
function(add_suites_test suites)
  list(JOIN suites \",\" name)
  list(FIND client_gtest_suites_seen \"\${name}\" seen)
  list(APPEND client_gtest_suites_seen \"\${name}\")
  set(client_gtest_suites_seen \"\${client_gtest_suites_seen}\" PARENT_SCOPE)
  if(NOT seen EQUAL -1)
    set(name \"${target}:\${name}\")
  endif()
  list(TRANSFORM suites APPEND \".*\" OUTPUT_VARIABLE patterns)
  list(JOIN patterns \":\" filter)
  add_test(\"\${name}\" \"\${exe}\" \"--gtest_filter=\${filter}\")
  set_tests_properties(\"\${name}\" PROPERTIES LABELS [==[${G_LABELS}]==]
                       TIMEOUT ${G_TIMEOUT}
                       WORKING_DIRECTORY [==[${G_WORKING_DIRECTORY}]==])
  list(FIND long_suites \"\${suites}\" long)
  if(NOT long EQUAL -1)
    set_tests_properties(\"\${name}\" PROPERTIES COST 1000)
  endif()
endfunction()
string(REPLACE \";\" \"\\\\;\" listing \"\${listing}\")
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
set(batch)
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with '.', perhaps
  # followed by a comment naming a type parameter.
  if(line MATCHES \"^([^ #][^ ]*)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    list(FIND long_suites \"\${suite}\" long)
    if(NOT long EQUAL -1)
      add_suites_test(\"\${suite}\")
      continue()
    endif()
    list(APPEND batch \"\${suite}\")
    list(LENGTH batch count)
    if(count GREATER_EQUAL per_test)
      add_suites_test(\"\${batch}\")
      set(batch)
    endif()
  endif()
endforeach()
if(batch)
  add_suites_test(\"\${batch}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
