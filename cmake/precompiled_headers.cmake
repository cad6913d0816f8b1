# Precompiled headers for the larger targets of clang builds (the sanitizer build, which CI
# builds from scratch): the standard library, fmt and GoogleTest are parsed once per target
# instead of once per source file. GoogleTest alone costs clang 2 to 3 s in each of the ~190 test
# sources; with the header precompiled a sanitizer test object takes a third less time
# (bench/README.md, "CI run time"). clang reads a precompiled header lazily; GCC loads the whole
# file (about 100 MB with these headers) into every object, which on the measured machine cost
# as much as it saved, so GCC builds go without.
#
# On by default only where no compiler cache is in use (CI sets CCACHE_DISABLE=1): ccache cannot
# store objects compiled against a precompiled header without extra settings, so a developer's
# cached incremental builds stay as they were. The headers are only ever added on top of a
# source's own includes, and the release build goes without them, so a source that forgets one
# still fails in CI.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (DEFINED ENV{CCACHE_DISABLE} OR NOT CCACHE_PROGRAM))
  set(quorvel_pch_default ON)
else()
  set(quorvel_pch_default OFF)
endif()
option(QUORVEL_PCH "Precompile the standard, fmt and GoogleTest headers of the larger targets"
       ${quorvel_pch_default})

set(QUORVEL_PCH_STD_HEADERS
    <algorithm> <array> <cstddef> <cstdint> <functional> <memory> <optional> <span> <string>
    <string_view> <unordered_map> <utility> <variant> <vector>)

# quorvel_precompile_headers(KIND target...): KIND is LIBRARY (standard headers and fmt) or
# TESTS (those, <filesystem> and GoogleTest). Targets that do not exist in this configuration
# are skipped.
function(quorvel_precompile_headers kind)
  if(NOT QUORVEL_PCH)
    return()
  endif()
  set(headers ${QUORVEL_PCH_STD_HEADERS} <fmt/format.h>)
  if(kind STREQUAL "TESTS")
    list(APPEND headers <filesystem> <gtest/gtest.h>)
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
