# Warnings are errors in our own code; third-party headers come in as SYSTEM.
function(kavro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror)
  # gcc 12 also warns on designated initialisers that leave members to their defaults, which is
  # what they are for; clang does not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
    # A unity build includes every source into one file, and gcc then takes a source's
    # anonymous-namespace types (test fixtures, file-local state) for a header's.
    if(CMAKE_UNITY_BUILD)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# kavro_precompile(TARGET [SCREENS] [TESTS] [HEADERS ...]): the headers nearly every source of the
# target parses, parsed once per target. SCREENS adds the view framework and the JSON model base the
# screens include; TESTS adds GoogleTest. Most of a source's compile time was spent parsing these.
option(KAVRO_PCH "Precompile the headers every source of a target includes" ON)
function(kavro_precompile target)
  if(NOT KAVRO_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "SCREENS;TESTS" "" "HEADERS" ${ARGN})
  set(headers <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <string>
              <string_view> <unordered_map> <utility> <vector>)
  if(ARG_SCREENS)
    list(APPEND headers "${PROJECT_SOURCE_DIR}/entity/Json.h"
         "${PROJECT_SOURCE_DIR}/platform/foundation/Value.h" "${PROJECT_SOURCE_DIR}/platform/uikit/Button.h"
         "${PROJECT_SOURCE_DIR}/platform/uikit/ImageView.h" "${PROJECT_SOURCE_DIR}/platform/uikit/Label.h")
  endif()
  if(ARG_TESTS)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${ARG_HEADERS})
endfunction()

# kavro_test(NAME [EACH_CASE] SOURCES... LIBS ... [LABELS ...]): one GoogleTest executable registered with ctest,
# as one entry that runs every case in one process (a sanitized process per case cost several times
# the tests). EACH_CASE, or KAVRO_TEST_EACH_CASE=ON for all, registers every case on its own, for a
# program whose cases need fresh process-wide state or to see each case in ctest's output.
option(KAVRO_TEST_EACH_CASE "Register every test case with ctest on its own" OFF)
include(GoogleTest)
function(kavro_test name)
  cmake_parse_arguments(ARG "EACH_CASE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kavro_warnings(${name})
  # A program of a single source gains nothing from a precompiled header.
  list(LENGTH ARG_SOURCES count)
  if(count GREATER 1)
    set(screens)
    if(ARG_LIBS MATCHES "(^|;)(app|core|ui)(;|$)")
      set(screens SCREENS)
    endif()
    kavro_precompile(${name} TESTS ${screens})
  endif()
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The locale the tests expect, whatever the developer's own is.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestLocale.cpp)
  if(KAVRO_TEST_EACH_CASE OR ARG_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "KAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                    LABELS "${ARG_LABELS}")
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                            TIMEOUT 1500 LABELS "${ARG_LABELS}")
  endif()
endfunction()
