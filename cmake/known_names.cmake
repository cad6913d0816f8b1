# quorvel_known_names(target SYMBOL tsv CLASS): turns a list of known names (one
# `name<TAB>arguments` line each, see known_names_gperf.cmake) into a perfect-hash table.
# The generated file SYMBOL.inc holds the gperf class CLASS (one hash and one key comparison
# per lookup) and the shared argument shapes; include it in exactly one source file.
set(QUORVEL_KNOWN_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/known_names_gperf.cmake)

function(quorvel_known_names target symbol tsv class)
  get_filename_component(abs ${tsv} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(gperf_input ${dir}/${symbol}.gperf)
  set(out ${dir}/${symbol}.inc)
  add_custom_command(
    OUTPUT ${gperf_input}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${gperf_input} -DCLASS=${class}
            -P ${QUORVEL_KNOWN_NAMES_SCRIPT}
    DEPENDS ${abs} ${QUORVEL_KNOWN_NAMES_SCRIPT}
    COMMENT "Generating the gperf input for ${tsv}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${GPERF_PROGRAM} --output-file=${out}.gperf-out ${gperf_input}
    COMMAND ${CMAKE_COMMAND} -DMODE=finish -DINPUT=${out}.gperf-out -DOUTPUT=${out}
            -P ${QUORVEL_KNOWN_NAMES_SCRIPT}
    BYPRODUCTS ${out}.gperf-out
    DEPENDS ${gperf_input} ${QUORVEL_KNOWN_NAMES_SCRIPT}
    COMMENT "Building the perfect-hash table ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
