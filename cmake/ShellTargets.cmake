# Helpers that give every target of ours the same standard, include root and warnings.
# Warnings are errors on our own code only; system headers come in through -isystem.

set(SHELL_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

# shell_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(shell_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# shell_executable(<name> SOURCES ... [DEPS ...])
function(shell_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# shell_test(<name> SOURCES ... [DEPS ...] [LABELS ...])
# One executable per concern; every TEST becomes its own CTest case.
function(shell_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SHELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SHELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # GoogleTest, the JSON library and the standard headers are parsed once for all suites.
  if(SHELL_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM shell_test_pch)
  endif()
  # The ThreadSanitizer run builds only the suites labelled "threaded".
  if("threaded" IN_LIST ARG_LABELS)
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS PROPERTIES TIMEOUT 300)
  # Labels go on the discovered cases afterwards, from a file CTest reads after the discovered list: a
  # list of several labels does not survive the discovery script's arguments.
  if(ARG_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
         "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# shell_test_pch()
# The precompiled header every shell_test reuses. It is built with the same flags as the suites (a
# header precompiled with other flags is rejected, and -Winvalid-pch makes that an error).
function(shell_test_pch)
  add_library(shell_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/Precompiled.cpp)
  target_include_directories(shell_test_pch PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(shell_test_pch PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(shell_test_pch PRIVATE GTest::gtest)
  target_compile_definitions(shell_test_pch PRIVATE SHELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                    SHELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_precompile_headers(shell_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/Precompiled.h)
  # The suites are executables (-fPIE); as a library this target would be compiled with -fPIC.
  set_target_properties(shell_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(shell_test_pch PRIVATE $<$<BOOL:${CMAKE_POSITION_INDEPENDENT_CODE}>:-fPIE>)
endfunction()

# shell_bench(<name> SOURCES ... [DEPS ...])
function(shell_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
