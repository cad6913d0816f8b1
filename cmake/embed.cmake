# quorvel_embed(target SYMBOL file): compiles `file` into `target` as a byte array that
# `quorvel::data::SYMBOL()` returns as a std::string_view (no trailing NUL counted).
set(QUORVEL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(quorvel_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${QUORVEL_EMBED_SCRIPT}
    DEPENDS ${abs} ${QUORVEL_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
