#pragma once

#include "parser/token.hpp"
#include "semantic/signature.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The lexer's supporting scans, each over a text that starts where the scan begins. They look
// ahead without changing any state; the lexer's run uses cached versions of the same scans.
namespace quorvel::parser::lexer {

// A verbatim argument delimited by its first character, which must not be white space, and the
// next occurrence of that character on the same line. The length includes both delimiters.
std::optional<std::size_t> scan_delimited_verb(std::string_view text);

// The group that the opener at the start of `text` begins and `closer` ends: `{` and `[` nest,
// a closer that is not the innermost expected one is ignored and a backslash skips the next
// byte. The length includes the opener and the closer; nothing when the text ends first.
std::optional<std::size_t> match_group(std::string_view text, char closer);

// Skips the groups of the descriptors (`[` for optional, `{` for required), each after blanks;
// a descriptor whose opener is absent is passed over with its blanks left unconsumed, and a
// group that never closes stops the skipping. Returns the length consumed.
std::size_t skip_arguments(std::string_view text, std::span<const semantic::ArgSpec> descriptors);

// Appends the tokens of a piece lexed by the ordinary classification alone: ASCII letters only
// in control words, expl3 off, no other rule and no state change.
void lex_plain(std::string_view text, std::vector<Token>& out);

// The character named by the argument of \MakeShortVerb or \DeleteShortVerb: `*`, blanks, then
// `{\c}` (blanks allowed inside the braces) or `\c`. Nothing for any other shape.
std::optional<char32_t> short_verb_argument(std::string_view text);
// The same, with the length of the argument (blanks and options included) when it names the
// character as itself (listings' `\lstMakeShortInline|`), else 0.
std::optional<std::pair<char32_t, std::size_t>> short_verb_argument_length(std::string_view text);

// The documentation classes make `|` a short-verbatim character.
bool is_documentation_class(std::string_view name);

// The class named by \documentclass or \LoadClass: blanks, an optional `[...]` followed by any
// white space, then `{name}`; the name trimmed of white space.
std::optional<std::string_view> class_argument(std::string_view text);

} // namespace quorvel::parser::lexer
