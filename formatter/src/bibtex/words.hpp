#pragma once

#include "syntax/bibtex/kind.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of field values, and which values may be refilled.
namespace quorvel::bib::formatter {

// Whether a byte is a blank of a field value: a space, a tab or a line break (what the BibTeX
// lexer reads as white space and the layouts write). A vertical tab, a form feed and non-ASCII
// spaces such as U+00A0 are characters of the text that TeX reads like any other.
inline bool is_value_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The words of a value's inner text, as views into it (a word is a contiguous piece). A blank
// (`is_value_blank`) outside braces and math ends a word and is dropped; inside braces
// (`{Very  Long}`), inside `$...$` and after a backslash it belongs to the word, line breaks
// included. Every other character is part of the words, so it is never turned into a space.
std::vector<std::string_view> split_words(std::string_view text);

// Groups the words of a name list into names, a name ending at every word that is exactly
// `and`; the words of a name are joined by single spaces and empty names dropped.
std::vector<std::string> split_names(const std::vector<std::string_view>& words);

// Whether a quoted part's text is `"..."` with braces balanced inside (never more closing than
// opening braces so far, as many of each at the end).
bool is_convertible_quoted(std::string_view text);

// The inner text of a value part (`text` is the whole part) that may be refilled: a brace group
// without its braces, or a quoted part that passes `is_convertible_quoted` without its quotes;
// nothing for any other kind, or for an inner text with an unescaped `%` (a comment would start
// there).
std::optional<std::string_view> reshapeable_inner(SyntaxKind kind, std::string_view text);

} // namespace quorvel::bib::formatter
