# Compile-time name tables: lists of names in parser/src/data turned into perfect-hash tables
# (one hash computation and one key comparison per lookup) by the build step
# cmake/name_table.cpp, which shares its hash with parser/src/semantic/perfect_hash.hpp.
#
# quorvel_known_names(target SYMBOL tsv TABLE): a list of known names (`name<TAB>arguments`
#   lines, see name_table.cpp) becomes SYMBOL.inc, holding the argument shapes and the table
#   constant TABLE. The including source defines kReq, kOptKeyval and kOptOpaque.
# quorvel_math_symbols(target SYMBOL tsv TABLE): the math symbol list becomes SYMBOL.inc, holding
#   kCodePoints and the command table TABLE. The including source defines MathClass,
#   FenceRole, CodePointRow and SymbolCommand.
# quorvel_package_catalogue(target SYMBOL tsv TABLE): the package catalogue
#   (`stem<TAB>description<TAB>package` lines) becomes SYMBOL.inc, holding the struct
#   CatalogueEntry and the table TABLE.
# quorvel_package_verbatim(target SYMBOL tsv TABLE): the per-package verbatim environments
#   (`package<TAB>environment<TAB>arguments` lines) become SYMBOL.inc, holding the argument
#   shapes, the rows kRows and the package table TABLE. The including source defines kReq,
#   kOptKeyval and kOptOpaque.
# quorvel_signature_table(target SYMBOL json): the built-in signature document becomes SYMBOL.inc,
#   holding the tables kBuiltinCommands and kBuiltinEnvironments (cmake/signature_table.cpp).
#   The including source defines BuiltinCommand and BuiltinEnvironment. Call it after the
#   quorvel_tree target exists: the build step reads the document with the parser's own reader.
# Include each SYMBOL.inc in exactly one source file.
set(QUORVEL_NAME_TABLE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/name_table.cpp)
set(QUORVEL_SIGNATURE_TABLE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/signature_table.cpp)
set(QUORVEL_PERFECT_HASH_DIR ${CMAKE_CURRENT_LIST_DIR}/../parser/src)

function(quorvel_name_table_tool)
  if(NOT TARGET quorvel_name_table)
    add_executable(quorvel_name_table ${QUORVEL_NAME_TABLE_SOURCE})
    target_include_directories(quorvel_name_table PRIVATE ${QUORVEL_PERFECT_HASH_DIR})
    quorvel_set_warnings(quorvel_name_table)
  endif()
endfunction()

# quorvel_generated_table(target SYMBOL input tool args...): runs `tool args...`, where the word
# INPUT stands for the input's path and OUTPUT for that of SYMBOL.inc, whenever the input or the
# tool changes, and adds SYMBOL.inc to `target`.
function(quorvel_generated_table target symbol input tool)
  get_filename_component(abs ${input} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/${symbol}.inc)
  file(MAKE_DIRECTORY ${dir})
  list(TRANSFORM ARGN REPLACE "^INPUT$" ${abs})
  list(TRANSFORM ARGN REPLACE "^OUTPUT$" ${out})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${tool} ${ARGN}
    DEPENDS ${abs} ${tool}
    COMMENT "Building the perfect-hash table ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

function(quorvel_name_table target mode symbol tsv table)
  quorvel_name_table_tool()
  quorvel_generated_table(${target} ${symbol} ${tsv} quorvel_name_table ${mode} INPUT OUTPUT
                          ${table})
endfunction()

function(quorvel_known_names target symbol tsv table)
  quorvel_name_table(${target} known-names ${symbol} ${tsv} ${table})
endfunction()

function(quorvel_math_symbols target symbol tsv table)
  quorvel_name_table(${target} math-symbols ${symbol} ${tsv} ${table})
endfunction()

function(quorvel_package_verbatim target symbol tsv table)
  quorvel_name_table(${target} package-verbatim ${symbol} ${tsv} ${table})
endfunction()

function(quorvel_package_catalogue target symbol tsv table)
  quorvel_name_table(${target} package-catalogue ${symbol} ${tsv} ${table})
endfunction()

# The signature build step compiles the reader of signature documents (and what it needs of the
# signature database) from the parser's sources, so that the tables hold exactly what that reader
# gives.
function(quorvel_signature_table target symbol json)
  if(NOT TARGET quorvel_signature_table)
    set(semantic ${QUORVEL_PERFECT_HASH_DIR}/semantic)
    add_executable(quorvel_signature_table ${QUORVEL_SIGNATURE_TABLE_SOURCE}
                   ${semantic}/signature_document.cpp ${semantic}/signature_db.cpp
                   ${semantic}/arg_list.cpp)
    target_include_directories(quorvel_signature_table PRIVATE ${QUORVEL_PERFECT_HASH_DIR})
    target_link_libraries(quorvel_signature_table PRIVATE quorvel_tree
                                                          nlohmann_json::nlohmann_json)
    # The program's own names share the parser sources' namespace.
    set_target_properties(quorvel_signature_table PROPERTIES UNITY_BUILD OFF)
    quorvel_set_warnings(quorvel_signature_table)
  endif()
  quorvel_generated_table(${target} ${symbol} ${json} quorvel_signature_table INPUT OUTPUT)
endfunction()
