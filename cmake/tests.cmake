# quorvel_discover_tests(target): registers the tests of a GoogleTest program with CTest.
#
# By default every test is a CTest test of its own (`ctest -R NAME` runs one test).
# With QUORVEL_TEST_SHARDS=N (the sanitizer preset sets it) the program runs instead as N CTest
# tests, each one process that runs every N-th test (GoogleTest's own sharding): every test still
# runs exactly once, and a failing shard prints only the failed tests (`--gtest_brief`). A
# sanitizer process costs a large fixed start and exit (registering globals, the leak scan), and
# a thousand of them dominated the sanitizer test run. One test of such a build:
# `build/asan/PATH/PROGRAM --gtest_filter=SUITE.NAME`.
set(QUORVEL_TEST_SHARDS 0 CACHE STRING
    "Run each test program as this many shards instead of one process per test (0: per test)")

function(quorvel_discover_tests target)
  if(QUORVEL_TEST_SHARDS GREATER 0)
    math(EXPR last "${QUORVEL_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}/${shard} COMMAND ${target} --gtest_brief=1)
      set_tests_properties(${target}/${shard} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${QUORVEL_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# The test programs' own sources (GoogleTest bodies, fixtures) compile at this optimisation
# level whatever the build type; the libraries under test keep the build type's. GoogleTest's
# macros expand to much code that the optimiser works hard on for nothing: at -O0 a test source
# compiles in about 40% less time (GCC -O2 and clang -O1 with the sanitizers alike), and the
# tests spend their time in the libraries. Empty: the build type's level.
set(QUORVEL_TEST_OPTIMIZATION "-O0" CACHE STRING
    "Optimisation flag for the test programs' own sources (empty: the build type's)")

function(quorvel_optimize_tests)
  if(NOT QUORVEL_TEST_OPTIMIZATION)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      # After the build type's flags on the command line: the last -O wins.
      target_compile_options(${target} PRIVATE ${QUORVEL_TEST_OPTIMIZATION})
    endif()
  endforeach()
endfunction()
