# Helpers that give every target of ours the same warnings and layout.

function(sneak_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-missing-field-initializers)
  if(SNEAK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# sneak_library(name SOURCES a.cpp b.cpp DEPS x y)
function(sneak_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC SNEAK_DATA_DIR="${SNEAK_DATA_DIR}")
  sneak_warnings(${name})
endfunction()

# sneak_test(name SOURCES a_test.cpp DEPS lib...)
function(sneak_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sneak_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  sneak_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ALSOFT_LOGLEVEL=0")
endfunction()
