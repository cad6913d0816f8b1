#pragma once

#include "format_check.hpp"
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

// --format: formatting as `quorvel format` does with no configuration gives UTF-8 that parses
// cleanly and formats to itself, and keeps every top-level node: each entry with its type, key,
// fields (names compared lower-cased, values modulo white space and the quotes that become
// braces) and `%` comments, every @string, @preamble and @comment, and the junk between
// entries. A text that does not parse cleanly is skipped with the formatter's message.
FormatCheck check_bib_format(std::string_view text);

} // namespace quorvel::corpus
