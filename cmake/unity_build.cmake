# Unity builds for builds from scratch (CI sets CCACHE_DISABLE=1): CMake compiles the sources of
# each target in batches, one generated file per batch, so the standard, fmt, CLI11 and
# GoogleTest headers and the inline code they instantiate are parsed and optimised once per
# batch instead of once per source. On by default only where no compiler cache is in use, as the
# precompiled headers: a developer's cached incremental builds recompile one source, not its
# whole batch, and keep checking that every source includes what it uses.
#
# Names at namespace scope in one source must not clash with those of another source of the
# same target; a source that cannot share its batch goes into the quorvel_unity_alone lists at
# the end of the top-level CMakeLists.txt. Larger batches bring more such clashes (16 did, in
# four more batches); 8 is the size measured in bench/README.md, "CI run time".
if(DEFINED ENV{CCACHE_DISABLE} OR NOT CCACHE_PROGRAM)
  set(quorvel_unity_default ON)
else()
  set(quorvel_unity_default OFF)
endif()
option(QUORVEL_UNITY "Compile the sources of each target in batches (unity build)"
       ${quorvel_unity_default})
set(QUORVEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
if(QUORVEL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUORVEL_UNITY_BATCH_SIZE})
endif()

# quorvel_unity_alone(target source...): sources (relative to the project's root) that stay out
# of the target's unity batches, each compiled on its own.
function(quorvel_unity_alone target)
  if(NOT QUORVEL_UNITY OR NOT TARGET ${target})
    return()
  endif()
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
