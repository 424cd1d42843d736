# Adds every source below the calling folder to TARGET, so that work in one folder never edits
# another folder's build file. Files named in EXCLUDE (relative to the folder) are left out.
function(pw_add_folder_sources target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM files ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(files)
    target_sources(${target} PRIVATE ${files})
  endif()
endfunction()

# One GoogleTest binary for the calling test folder, linked with the test support library.
function(pw_add_test_suite name)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT files)
    return()
  endif()
  add_executable(${name} ${files})
  target_link_libraries(${name} PRIVATE pw_test_support pw7core pwml_internal GTest::gtest GTest::gmock Qt6::Test)
  # The suites share one precompiled header, made by a program of no definitions of its own: a
  # suite's own definitions would keep the header from the others.
  if(PW_PRECOMPILED_HEADERS)
    if(NOT TARGET pw_test_pch)
      add_executable(pw_test_pch ${PROJECT_SOURCE_DIR}/cmake/pch/tests.cpp)
      target_link_libraries(pw_test_pch PRIVATE pw_test_support pw7core pwml_internal GTest::gtest
                            GTest::gmock Qt6::Test)
      target_precompile_headers(pw_test_pch PRIVATE
                                "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/tests.h>")
    endif()
    target_precompile_headers(${name} REUSE_FROM pw_test_pch)
  endif()
  # The project's fonts, whoever runs ctest (tests/CMakeLists.txt makes the file).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       ENVIRONMENT_MODIFICATION "FONTCONFIG_FILE=set:${PW_TEST_FONTCONFIG_FILE}")
endfunction()

# The tests of FILTER run once more in a Japanese session, as the program's users run it: the
# names of font families (and whatever else follows the language) come in Japanese there.
function(pw_add_japanese_session_tests name filter)
  if(NOT TARGET ${name})
    return()
  endif()
  add_test(NAME JapaneseSession.${name} COMMAND ${name} --gtest_filter=${filter})
  set_tests_properties(JapaneseSession.${name} PROPERTIES
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=ja_JP.UTF-8"
                       ENVIRONMENT_MODIFICATION
                       "FONTCONFIG_FILE=set:${PW_TEST_FONTCONFIG_FILE};LC_ALL=unset:;LC_CTYPE=unset:;LC_MESSAGES=unset:;LANGUAGE=unset:;FC_LANG=unset:")
endfunction()
