# suite_library(name folder [EXCLUDE files...] [ONLY files...] [DEPENDS libs...])
# A static library of every .cpp of one folder. Created only when the folder
# holds sources, so the tree builds at every stage of its growth.
function(suite_library name folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;ONLY;DEPENDS" ${ARGN})
  if(ARG_ONLY)
    set(srcs)
    foreach(f ${ARG_ONLY})
      if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/${f})
        list(APPEND srcs ${CMAKE_SOURCE_DIR}/${folder}/${f})
      endif()
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(f ${ARG_EXCLUDE})
      list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${folder}/${f})
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  foreach(dep ${ARG_DEPENDS})
    target_link_libraries(${name} ${scope} ${dep})
  endforeach()
endfunction()

# suite_program(name main.cpp resource.rc [libs...])
# A windowed (GUI subsystem) program, built once its entry point exists.
function(suite_program name main rc)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${main})
    return()
  endif()
  add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/${main} ${CMAKE_SOURCE_DIR}/${rc})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} ${SYSTEM_LIBS})
endfunction()

# suite_test(folder [libs...]): one test executable for one source folder,
# run by ctest in small entries: one per test source file, holding exactly
# the cases that file defines, so that a timeout names a small place and each
# entry's limit can be tight. A file's cases are named by suite and case
# together, since one fixture (one suite name) may serve several files. An
# entry named "<folder>.others" runs whatever the file scan did not place (a
# case written in an unusual way), so no case is ever left out or run twice.
# Wine start-up costs well under a second per entry with a persistent server;
# finer entries than a file would cost more than they tell.
function(suite_test folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" id ${folder})
  add_executable(test_${id} ${srcs})
  target_link_libraries(test_${id} PRIVATE testsupport ${ARGN} gmock gtest ${SYSTEM_LIBS})
  set(placed_filter "")
  foreach(src ${srcs})
    suite_test_cases_of(${src} filter)
    if(filter)
      get_filename_component(stem ${src} NAME_WE)
      suite_test_entry(${id}.${stem} test_${id} "${filter}")
      string(APPEND placed_filter "${filter}")
    endif()
  endforeach()
  # The program reads its command line through the system, which takes at
  # most 32,767 characters: a longer filter would be cut without a word.
  string(LENGTH "${placed_filter}" length)
  if(length GREATER 32000)
    message(FATAL_ERROR "the cases of ${folder} no longer fit one command line (${length} characters)")
  endif()
  suite_test_entry(${id}.others test_${id} "-${placed_filter}")
endfunction()

# suite_test_cases_of(src out): the gtest filter that names every case the
# source file defines, as the names gtest gives them at run time:
#   TEST/TEST_F(S, C)   S.C
#   TEST_P(S, C)        <instance>/S.C/<parameter>
#   TYPED_TEST(S, C)    S/<type>.C
#   TYPED_TEST_P(S, C)  <instance>/S/<type>.C
function(suite_test_cases_of src out)
  # The filter is read from the file's text: a case added to a file must
  # configure the entries again, or it would run only in "<folder>.others".
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  set(kinds "TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P")
  file(STRINGS ${src} lines REGEX "^[ \t]*(${kinds})\\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*[A-Za-z0-9_]+[ \t]*\\)")
  set(filter "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]*(${kinds})\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)" found "${line}")
    set(kind ${CMAKE_MATCH_1})
    set(suite ${CMAKE_MATCH_2})
    set(name ${CMAKE_MATCH_3})
    if(kind STREQUAL "TEST_P")
      string(APPEND filter "*/${suite}.${name}/*:")
    elseif(kind STREQUAL "TYPED_TEST")
      string(APPEND filter "${suite}/*.${name}:")
    elseif(kind STREQUAL "TYPED_TEST_P")
      string(APPEND filter "*/${suite}/*.${name}:")
    else()
      string(APPEND filter "${suite}.${name}:")
    endif()
  endforeach()
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# One ctest entry: a test executable with a gtest filter, on one Wine worker
# (scripts/ctest-wine hands each worker its own prefix and display, so
# entries that need the focus and the foreground can run side by side).
# Each case has 90 s before the watchdog names it; the entry 120 s in all.
function(suite_test_entry name exe filter)
  add_test(NAME ${name} COMMAND ${exe} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 RESOURCE_GROUPS wine:1)
endfunction()
