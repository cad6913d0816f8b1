# Script mode: reads INPUT, a list of known names, and writes OUTPUT, a gperf input that maps
# each name to the index of its argument shape, followed by the shapes themselves.
#
# INPUT holds one `name<TAB>arguments` line per name; lines starting with `#` and empty lines
# are skipped. `arguments` is `-` for none, else one letter per argument: R a mandatory brace
# group, K an optional bracket group with key-value content, O an optional bracket group with
# opaque content. The including source defines the ArgSpec constants kReq, kOptKeyval and
# kOptOpaque that the letters stand for, and the struct gperf fills is
# `struct KnownName { const char* name; int shape; }`.
#
# With MODE=finish it instead copies gperf's output INPUT to OUTPUT, turning gperf's
# fall-through comments into the attribute that both compilers understand.
if(MODE STREQUAL "finish")
  file(READ ${INPUT} text)
  string(REPLACE "/*FALLTHROUGH*/" "[[fallthrough]];" text "${text}")
  file(WRITE ${OUTPUT}.tmp "${text}")
  file(RENAME ${OUTPUT}.tmp ${OUTPUT})
  return()
endif()

file(STRINGS ${INPUT} lines ENCODING UTF-8)

set(shapes "-")
set(keywords "")
set(count 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^\t\"\\\\]+)\t(-|[RKO]+)$")
    message(FATAL_ERROR "${INPUT}: malformed line `${line}`")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(shape "${CMAKE_MATCH_2}")
  list(FIND shapes "${shape}" index)
  if(index EQUAL -1)
    list(LENGTH shapes index)
    list(APPEND shapes "${shape}")
  endif()
  string(APPEND keywords "\"${name}\", ${index}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no names")
endif()

set(arrays "")
set(spans "")
set(index 0)
foreach(shape IN LISTS shapes)
  if(shape STREQUAL "-")
    string(APPEND spans "    std::span<const ArgSpec>{},\n")
  else()
    string(REGEX REPLACE "(.)" "\\1;" letters "${shape}")
    set(items "")
    foreach(letter IN LISTS letters)
      if(letter STREQUAL "R")
        list(APPEND items kReq)
      elseif(letter STREQUAL "K")
        list(APPEND items kOptKeyval)
      elseif(letter STREQUAL "O")
        list(APPEND items kOptOpaque)
      endif()
    endforeach()
    list(JOIN items ", " items)
    string(APPEND arrays "constexpr ArgSpec kShape${index}[] = {${items}};\n")
    string(APPEND spans "    kShape${index},\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.tmp
"/* Generated from ${INPUT}; do not edit. */
%language=C++
%define class-name ${CLASS}
%define lookup-function-name lookup
%struct-type
%readonly-tables
%global-table
%enum
%compare-strncmp
%define initializer-suffix ,-1
struct KnownName { const char* name; int shape; };
%%
${keywords}%%
// The distinct argument shapes of the table, each stored once and shared by its names.
${arrays}constexpr std::span<const ArgSpec> kShapes[] = {
${spans}};
constexpr std::size_t kNameCount = ${count};
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
