# Profile-guided and link-time optimisation of the program and the libraries it links.
#
# The program's time is spread thinly over many functions of the parser and the formatter; a
# profile tells GCC which branches, calls and loops are hot (inlining, block order, hot and
# cold parts placed apart, functions ordered by when a run first calls them), and link-time
# optimisation lets it inline and specialise across the libraries. scripts/build release drives
# the three stages (see scripts/pgo-train):
#   1. a tree configured with QUORVEL_PROFILE_GENERATE builds an instrumented `quorvel`;
#   2. scripts/pgo-train runs it over typical inputs, which writes the profile;
#   3. the release tree, configured with QUORVEL_PROFILE_USE and QUORVEL_PROFILE_ID, builds
#      with it.
# Both trees compile the same sources into objects of the same relative paths (the profile's
# files are named after the objects, relative to their tree: -fprofile-prefix-path).
#
# The libraries are compiled with their link-time representation and ordinary code side by
# side (-ffat-lto-objects): `quorvel` is linked with link-time optimisation, the test programs
# link the same archives' ordinary code as before and cheaply. The test programs' own sources
# get neither.
set(QUORVEL_PROFILE_GENERATE "" CACHE PATH
    "Build an instrumented program that writes its profile into this directory")
set(QUORVEL_PROFILE_USE "" CACHE PATH "Optimise with the profile in this directory")
# A profile's files are not known to the build's dependencies (nor to a compiler cache): its
# hash is put on every command line that reads it, so that a new profile recompiles them all.
set(QUORVEL_PROFILE_ID "" CACHE STRING "Hash of the profile in QUORVEL_PROFILE_USE")
option(QUORVEL_LTO "Link the program with link-time optimisation" OFF)
# Link-time optimisation runs this many compilations at once when the program is linked
# (auto: the processors this process may run on).
set(QUORVEL_LTO_JOBS "auto" CACHE STRING "Parallel jobs of the link-time optimisation")

# Every program of an instrumented tree links instrumented libraries (the build's table
# generators too: what they write is removed before the training).
if(QUORVEL_PROFILE_GENERATE)
  add_link_options(-fprofile-generate)
endif()

# The linker for the optimised program: gold runs GCC's link-time optimiser through its plugin
# and places input sections in the order of a list (lld cannot run the optimiser: it would link
# the objects' ordinary code). Without gold the GNU linker links it, in the compiler's order.
find_program(QUORVEL_GOLD ld.gold)

# quorvel_optimise_program(PROGRAM program [ORDER section-list] LIBRARIES library...)
# ORDER: the program's functions that typical runs execute, as gold's section names (written by
# scripts/symbol-order --sections), placed together.
function(quorvel_optimise_program)
  cmake_parse_arguments(ARG "" "PROGRAM;ORDER" "LIBRARIES" ${ARGN})
  set(targets ${ARG_PROGRAM} ${ARG_LIBRARIES})
  set(options "")
  # With a profile, the program and its libraries are compiled at -O3 (after the build type's
  # -O2, so it wins) in both trees: the instrumented and the optimised compilation must see
  # the same code for the profile to match it.
  if(QUORVEL_PROFILE_GENERATE OR QUORVEL_PROFILE_USE)
    list(APPEND options -O3)
  endif()
  if(QUORVEL_PROFILE_GENERATE)
    # Atomic counters: the pool runs the same code on several threads.
    # QUORVEL_WRITES_PROFILE: the program must end through the C library's own exit, which
    # writes the profile.
    list(APPEND options -fprofile-generate=${QUORVEL_PROFILE_GENERATE} -fprofile-update=atomic
         -fprofile-prefix-path=${PROJECT_BINARY_DIR} -DQUORVEL_WRITES_PROFILE=1)
  elseif(QUORVEL_PROFILE_USE)
    # Code the training did not run is optimised as without a profile, not for size; sources
    # that no training run reached have no profile at all. The functions of sources generated
    # into the build tree (the embedded data's accessors) are known to the profile by their
    # file's path, which differs between the two trees: they go without their profile.
    list(APPEND options -fprofile-use=${QUORVEL_PROFILE_USE} -fprofile-partial-training
         -fprofile-prefix-path=${PROJECT_BINARY_DIR} -Wno-missing-profile -Wno-coverage-mismatch
         -DQUORVEL_PROFILE_ID=${QUORVEL_PROFILE_ID})
    # GCC's flow-sensitive warnings misfire on the paths that -O3 and the profile inline into
    # the standard library (std::optional members set on every path that reads them, string
    # copies of impossible lengths); the other builds compile the same sources at -O2 with them.
    list(APPEND options -Wno-maybe-uninitialized -Wno-restrict -Wno-stringop-overflow
         -Wno-stringop-overread -Wno-array-bounds)
  endif()
  if(QUORVEL_LTO)
    list(APPEND options -flto=auto -ffat-lto-objects)
    target_link_options(${ARG_PROGRAM} PRIVATE -flto=${QUORVEL_LTO_JOBS})
    if(QUORVEL_GOLD)
      # The system maps a program's code in blocks of 64 KiB around each page it first runs:
      # the code that a one-file run executes, spread over the text in the compiler's order
      # (hot functions by when the training first called them, across all its runs), maps
      # most of the text. The optimised code is compiled with a section per function, and
      # gold places the listed ones together, in the list's order after the others; names
      # that the program lacks are skipped.
      target_link_options(${ARG_PROGRAM} PRIVATE -fuse-ld=gold -ffunction-sections)
      if(ARG_ORDER)
        target_link_options(${ARG_PROGRAM} PRIVATE "LINKER:--section-ordering-file=${ARG_ORDER}")
        set_property(TARGET ${ARG_PROGRAM} APPEND PROPERTY LINK_DEPENDS ${ARG_ORDER})
      endif()
    else()
      target_link_options(${ARG_PROGRAM} PRIVATE -fuse-ld=bfd)
    endif()
  endif()
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE ${options})
  endforeach()
endfunction()
