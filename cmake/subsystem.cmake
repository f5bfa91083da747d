# add_subsystem(NAME [DEPS lib...] [LIBS lib...] [EXCLUDE folder...])
#
# One static library per subsystem folder: target <name>, file
# libclient_<name>.a. Its sources are every .cpp/.c file under the folder; its
# public include directories are the folder itself, each first-level module
# folder and every folder named "include" below it, so headers are included by
# their own name or module path, never by "../..".
function(add_subsystem name)
  cmake_parse_arguments(S "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  if(NOT EXISTS ${root})
    # A layer not started yet: an empty library, so the layers above link.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${S_DEPS} ${S_LIBS})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h)
  foreach(excluded ${S_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${root}/${excluded}/")
    list(FILTER headers EXCLUDE REGEX "^${root}/${excluded}/")
  endforeach()

  set(dirs ${root})
  file(GLOB children LIST_DIRECTORIES true ${root}/*)
  foreach(child ${children})
    get_filename_component(leaf ${child} NAME)
    if(IS_DIRECTORY ${child} AND NOT leaf IN_LIST S_EXCLUDE)
      list(APPEND dirs ${child})
    endif()
  endforeach()
  foreach(h ${headers})
    get_filename_component(d ${h} DIRECTORY)
    while(NOT d STREQUAL root AND NOT d STREQUAL "/")
      get_filename_component(leaf ${d} NAME)
      if(leaf STREQUAL "include")
        list(APPEND dirs ${d})
      endif()
      get_filename_component(d ${d} DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES dirs)

  if(sources)
    add_library(${name} STATIC ${sources})
    # The file is libclient_<name>.a: a plain libcrypto.a would share its name
    # with the system's OpenSSL library that the tests link beside it.
    set_target_properties(${name} PROPERTIES OUTPUT_NAME client_${name})
    target_include_directories(${name} PUBLIC ${dirs})
    target_compile_options(${name} PRIVATE ${CLIENT_WARNINGS})
    target_link_libraries(${name} PUBLIC ${S_DEPS} ${S_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${S_DEPS} ${S_LIBS})
  endif()
endfunction()

# add_screen_library(NAME DIRS folder... DEPS lib...)
#
# A library of screens over the platform's screens' half: every .cpp file
# directly in the given folders (relative to the source root), which are its
# public include directories; file libclient_<name>.a. Nothing when the
# folders hold no source yet.
function(add_screen_library name)
  cmake_parse_arguments(S "" "" "DIRS;DEPS" ${ARGN})
  set(dirs)
  set(sources)
  foreach(dir ${S_DIRS})
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/${dir})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME client_${name})
  target_include_directories(${name} PUBLIC ${dirs})
  target_compile_options(${name} PRIVATE ${CLIENT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${S_DEPS})
endfunction()
