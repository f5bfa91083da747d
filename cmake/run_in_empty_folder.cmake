# cmake -DFOLDER=<folder> -DCOMMAND=<program;arguments...> -P run_in_empty_folder.cmake
#
# Runs the command in a fresh, empty folder and fails when the command fails
# or leaves anything there. Tests that write files for people to look at
# (pictures) put them under the build folder, never into the folder they
# are started from, which may be a developer's checkout.
if(NOT FOLDER OR NOT COMMAND)
  message(FATAL_ERROR "run_in_empty_folder: FOLDER and COMMAND are needed")
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the command failed (${status}): ${COMMAND}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
if(left)
  list(JOIN left ", " names)
  message(FATAL_ERROR "the command left files in the folder it ran in (${FOLDER}): ${names}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
