include(CTest)
include(GoogleTest)

# The 32-bit wine tests start the shipping game ZIP's own files: the
# game_package test (cmake/Packaging.cmake, fixture game_zip) unpacks it here.
set(DUSKRUN_GAME_PACKAGE_DIR ${PROJECT_BINARY_DIR}/game-package)

# One translation unit per test executable: GoogleTest's headers are then
# compiled once per executable, not once per file (a quarter less compile time).
# On in the presets whose compile database the static analysis does not read,
# so clang-tidy and cppcheck still see every test file as it stands.
option(DUSKRUN_UNITY_TESTS "Compile each test executable as one translation unit" OFF)

# The one translation unit of a test executable: a file in the build folder
# that includes each of the project's sources by its path from the source root
# (found through the root on the include path). CMake's own unity files include
# by absolute path, which puts the clone's path into every __FILE__ of the
# tests' assertions, so a clone at another path missed the compiler cache for
# every test executable. Sources outside the tree (generated ones) and C
# sources are compiled on their own, as before.
function(duskrun_unity_sources name sources out)
  set(included "")
  set(separate "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND NOT relative MATCHES "^\\.\\./")
      string(APPEND included "#include \"${relative}\"\n")
    else()
      list(APPEND separate "${source}")
    endif()
  endforeach()
  set(unity "${CMAKE_CURRENT_BINARY_DIR}/${name}_unity.cpp")
  # Written only when its text changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT "${unity}" CONTENT "${included}" @ONLY)
  set(${out} "${unity};${separate}" PARENT_SCOPE)
endfunction()

# duskrun_add_gtest(<name> SOURCES ... LIBS ... [TEST_PREFIX prefix.])
# Every test executable links the shared test support (testsupport/).
# Natively every test case becomes its own CTest entry; under wine one entry per
# executable, because each wine start costs seconds.
function(duskrun_add_gtest name)
  cmake_parse_arguments(ARG "" "TEST_PREFIX" "SOURCES;LIBS" ${ARGN})
  if(DUSKRUN_UNITY_TESTS)
    duskrun_unity_sources(${name} "${ARG_SOURCES}" sources)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  if(TARGET testsupport)  # a project without the folder (the cache check's) links none
    target_link_libraries(${name} PRIVATE testsupport)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 TEST_PREFIX "${ARG_TEST_PREFIX}")
  endif()
endfunction()

# duskrun_add_fuzzer(<name> SOURCES ... LIBS ...)
# A libFuzzer target, built only in the fuzz preset (clang, ASan + UBSan).
# Its source lives in fuzz/<library>/, its seed corpus in
# fuzz/corpus/<name without the fuzz_ prefix>/.
function(duskrun_add_fuzzer name)
  if(NOT DUSKRUN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(fuzzers ${name})
endfunction()
