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
