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

# duskrun_add_gtest(<name> SOURCES ... LIBS ... [TEST_PREFIX prefix.])
# Natively every test case becomes its own CTest entry; under wine one entry per
# executable, because each wine start costs seconds.
function(duskrun_add_gtest name)
  cmake_parse_arguments(ARG "" "TEST_PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  if(DUSKRUN_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 TEST_PREFIX "${ARG_TEST_PREFIX}")
  endif()
endfunction()

# duskrun_add_fuzzer(<name> SOURCES ... LIBS ...)
# A libFuzzer target, built only in the fuzz preset (clang, ASan + UBSan).
# Its seed corpus lives in fuzz/corpus/<name without the fuzz_ prefix>/.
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
