# client_gtest_suites(<target> LABELS <label> TIMEOUT <seconds> [WORKING_DIRECTORY <dir>])
#
# Registers a GoogleTest executable with ctest as one test per test suite
# (`<exe> --gtest_filter=<Suite>.*`), found when ctest starts by listing the
# executable's tests. A sanitizer build pays about a second of start-up and
# leak scan per process: one process per case made that most of a CI run on
# two cores, one per suite keeps the parallelism between suites and runs each
# suite's cases in one process, as GoogleTest itself runs them.
#
# With CLIENT_TESTS_BY_CASE=ON every case is its own ctest test instead
# (GoogleTest's gtest_discover_tests), for a close look at one case's run.
option(CLIENT_TESTS_BY_CASE "Register each GoogleTest case as its own ctest test" OFF)

# The suites that run for minutes under the sanitizers (programs started and
# driven end to end, loads of a thousand connections). ctest starts the
# costliest tests first; on a fresh checkout it has no times of an earlier
# run, and these would start wherever they are declared, one of them
# perhaps last, running alone on a core while the other waits. Their cost
# makes ctest start them first, beside the short suites.
set(CLIENT_LONG_SUITES ClientProgram ServerLoad CliEndToEnd ServerProgram PackContentsTest
    FileServiceTest TradeProgram)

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
# Generated: lists ${target}'s suites and adds one ctest test per suite.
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
string(REPLACE \";\" \"\\\\;\" listing \"\${listing}\")
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with '.', perhaps
  # followed by a comment naming a type parameter.
  if(line MATCHES \"^([^ #][^ ]*)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    # A suite name another executable already used is named with its own.
    set(name \"\${suite}\")
    list(FIND client_gtest_suites_seen \"\${suite}\" seen)
    if(NOT seen EQUAL -1)
      set(name \"${target}:\${suite}\")
    endif()
    list(APPEND client_gtest_suites_seen \"\${suite}\")
    add_test(\"\${name}\" \"\${exe}\" \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${name}\" PROPERTIES LABELS [==[${G_LABELS}]==]
                         TIMEOUT ${G_TIMEOUT}
                         WORKING_DIRECTORY [==[${G_WORKING_DIRECTORY}]==])
    list(FIND long_suites \"\${suite}\" long)
    if(NOT long EQUAL -1)
      set_tests_properties(\"\${name}\" PROPERTIES COST 1000)
    endif()
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
