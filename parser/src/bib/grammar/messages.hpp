/*
 * Keeps the wording of the grammar's syntax errors in one place. Grammar::error copies the message
 * it gets into the recorded ParseError, so these constants can be plain views and a stored error
 * does not refer back to them.
 */
#pragma once

#include <string_view>

// The texts of the BibTeX grammar's errors.
namespace quorvel::bib::grammar::messages {

inline constexpr std::string_view kExpectedEntryType = "expected an entry type after `@`";
inline constexpr std::string_view kExpectedOpening = "expected `{` or `(` after the entry type";
inline constexpr std::string_view kUnterminatedComment = "unterminated @comment";
inline constexpr std::string_view kExpectedStringField = "expected `name = value` in @string";
inline constexpr std::string_view kExpectedClosing = "expected the closing delimiter";
inline constexpr std::string_view kExpectedComma = "expected `,` between fields";
inline constexpr std::string_view kUnterminatedEntry = "unterminated entry";
inline constexpr std::string_view kExpectedFieldName = "expected a field name";
inline constexpr std::string_view kExpectedEq = "expected `=` after the field name";
// Reported once for each group still open at the end of the input: `{a{b` yields it twice.
inline constexpr std::string_view kUnterminatedBrace = "unterminated `{`";
inline constexpr std::string_view kUnterminatedQuote = "unterminated `\"`";
inline constexpr std::string_view kExpectedValue = "expected a value";

} // namespace quorvel::bib::grammar::messages
