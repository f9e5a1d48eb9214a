# One static library per subsystem: ketrano_<name>, alias ketrano::<name>.
# Sources are every .cpp below the subsystem's folder, so adding a file needs no
# edit here; a folder with no sources yet becomes an interface library. A `wx`
# sub-folder holds the window layer of a subsystem: it is its own library (and
# test executable), so it is left out of the folder above it, whose library
# must build without the toolkit. EXCLUDE names sources of the folder that
# belong to another target (a program's entry).

set(KETRANO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual -Wdouble-promotion)

function(ketrano_apply_options target)
  target_compile_options(${target} PRIVATE ${KETRANO_WARNINGS})
  if(KETRANO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KETRANO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(KETRANO_TEST_OPT)
    add_compile_options(-O1)
  endif()
endif()

function(ketrano_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?wx/")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  list(APPEND sources ${ARG_EXTRA_SOURCES})
  if(sources)
    add_library(ketrano_${name} STATIC ${sources})
    target_include_directories(ketrano_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(ketrano_${name} PUBLIC ${ARG_DEPS})
    ketrano_apply_options(ketrano_${name})
  else()
    add_library(ketrano_${name} INTERFACE)
    target_include_directories(ketrano_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(ketrano_${name} INTERFACE ${ARG_DEPS})
  endif()
  add_library(ketrano::${name} ALIAS ketrano_${name})
endfunction()

# One GoogleTest executable per test folder: every .cpp below it.
# LABEL is "headless" or "gui"; gui tests get their display from xvfb-run.
# CLIPBOARD is a GoogleTest filter naming the tests that put text on the
# clipboard or read it back: all gui tests share one display, so those run
# one at a time or one test's paste reads another's copy.
function(ketrano_add_tests name)
  cmake_parse_arguments(ARG "" "LABEL;CLIPBOARD;POINTER" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?wx/")
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL headless)
  endif()
  add_executable(ketrano_tests_${name} ${sources})
  target_link_libraries(ketrano_tests_${name} PRIVATE ${ARG_DEPS} ketrano::test_support GTest::gmock GTest::gtest)
  if(NOT ARG_LABEL STREQUAL "gui")
    target_link_libraries(ketrano_tests_${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(ketrano_tests_${name} PRIVATE
    KETRANO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KETRANO_BENCH_DATA_DIR="${KETRANO_BENCH_DATA_DIR}")
  ketrano_apply_options(ketrano_tests_${name})
  # Tests that use the display's clipboard take turns with each other;
  # tests that move the display's one pointer run with nothing beside them
  # (another test's window raised over theirs would take the pointer).
  set(apart "")
  if(ARG_CLIPBOARD)
    gtest_discover_tests(ketrano_tests_${name}
      TEST_FILTER "${ARG_CLIPBOARD}"
      PROPERTIES LABELS ${ARG_LABEL} RESOURCE_LOCK display_clipboard
      DISCOVERY_TIMEOUT 60)
    list(APPEND apart "${ARG_CLIPBOARD}")
  endif()
  if(ARG_POINTER)
    gtest_discover_tests(ketrano_tests_${name}
      TEST_FILTER "${ARG_POINTER}"
      PROPERTIES LABELS ${ARG_LABEL} RUN_SERIAL TRUE
      DISCOVERY_TIMEOUT 60)
    list(APPEND apart "${ARG_POINTER}")
  endif()
  if(apart)
    list(JOIN apart ":" apart_filter)
    gtest_discover_tests(ketrano_tests_${name}
      TEST_FILTER "-${apart_filter}"
      PROPERTIES LABELS ${ARG_LABEL}
      DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(ketrano_tests_${name}
      PROPERTIES LABELS ${ARG_LABEL}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
