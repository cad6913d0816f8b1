#pragma once

#include "parser/grammar/parser.hpp"

#include <optional>

// Whether a `[` after a command has its `]`, outside and inside macrocode regions.
namespace quorvel::parser::grammar {

// The `]` that matches the `[` at `open` at brace depth 0 before a blank line or an unmatched
// `}`, or nothing. Memoised per bracket, for the brackets met on the way too.
std::optional<TokenIndex> matching_bracket(Parser& p, TokenIndex open);

// Inside a macrocode region: whether a `]` closes the `[` at `open` before a blank line, an
// unmatched `}` or an environment boundary.
bool region_bracket_closes(const Parser& p, TokenIndex open);

} // namespace quorvel::parser::grammar
