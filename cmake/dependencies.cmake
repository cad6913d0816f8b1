# Third-party libraries from Debian's packages (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(fmt 9 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(TBB REQUIRED)
find_package(CLI11 REQUIRED)
find_package(tomlplusplus REQUIRED)

# utf8proc: link the static archive so the executable carries no extra shared library.
find_path(UTF8PROC_INCLUDE_DIR utf8proc.h REQUIRED)
find_library(UTF8PROC_STATIC NAMES libutf8proc.a utf8proc REQUIRED)
add_library(quorvel_utf8proc INTERFACE)
target_include_directories(quorvel_utf8proc SYSTEM INTERFACE ${UTF8PROC_INCLUDE_DIR})
target_link_libraries(quorvel_utf8proc INTERFACE ${UTF8PROC_STATIC})
target_compile_definitions(quorvel_utf8proc INTERFACE UTF8PROC_STATIC)

# xxHash is used header-only (XXH_INLINE_ALL) for the same reason.
find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
add_library(quorvel_xxhash INTERFACE)
target_include_directories(quorvel_xxhash SYSTEM INTERFACE ${XXHASH_INCLUDE_DIR})


if(QUORVEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QUORVEL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
