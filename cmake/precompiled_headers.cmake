# Precompiled headers for the larger targets: the standard library, fmt and GoogleTest are
# parsed once per target instead of once per source file. GoogleTest alone costs 3 to 4 s of
# compiler time in each of the ~190 test sources, the standard headers and fmt about 1 to 2 s in
# each of the ~500 others (bench/README.md, "CI run time").
#
# On by default only where no compiler cache is in use (CI sets CCACHE_DISABLE=1): ccache cannot
# store objects compiled against a precompiled header without extra settings, so a developer's
# cached incremental builds stay as they were. The headers are only ever added on top of a
# source's own includes, so a source that forgets one still fails in the build without them.
if(DEFINED ENV{CCACHE_DISABLE} OR NOT CCACHE_PROGRAM)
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
