#pragma once

#include "definition.hpp"
#include "token_cursor.hpp"

// Reading a definition's body into the items that the catalogue's evaluation walks.
namespace quorvel::tools::gen_data {

// The items of a run of tokens. `expanded`: the body of an \edef or \xdef, where \noexpand and
// \expandafter only steer the expansion and are left out (`\expandafter\noexpand\csname x
// \endcsname` stands for the command `x `). A `\csname` with a constant name is that command.
Body read_body(Tokens run, bool expanded = false);

// The commands that test the next character: \@ifnextchar and its kin. The token after one is
// the character it looks for, never the start of an argument.
bool is_next_char_test(std::string_view command_name);

// Scratch names that every package defines for the moment (\reserved@a, \@tempa, \next,
// \pgfmathresult): what one definition of them takes says nothing about another's.
bool is_scratch_name(std::string_view command_name);

} // namespace quorvel::tools::gen_data
