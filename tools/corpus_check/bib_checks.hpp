#pragma once

#include "lex_parse_checks.hpp"

#include <optional>
#include <string>
#include <string_view>

// The corpus checks of `.bib` files.
namespace quorvel::corpus {

// --lex: the BibTeX lexer's tokens are non-empty and give back the text.
std::optional<std::string> check_bib_lex(std::string_view text);

// --parse: the tree's text is the input and it holds every lexer token once and in order; the
// event interface builds the same tree as the direct parse.
ParseCheck check_bib_parse(std::string_view text);

} // namespace quorvel::corpus
