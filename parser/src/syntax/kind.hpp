#pragma once

#include "tree/green.hpp"

#include <cstdint>
#include <ostream>
#include <string_view>

namespace quorvel::syntax {

// The kind of every LaTeX token (0..20) and node (21..43). The numbers are fixed: the parse
// listing prints the names and rule tables elsewhere are indexed by them.
enum class SyntaxKind : std::uint16_t {
  CONTROL_WORD = 0,
  CONTROL_SYMBOL = 1,
  L_BRACE = 2,
  R_BRACE = 3,
  L_BRACKET = 4,
  R_BRACKET = 5,
  DOLLAR = 6,
  AMPERSAND = 7,
  HASH = 8,
  CARET = 9,
  UNDERSCORE = 10,
  TILDE = 11,
  COMMENT = 12,
  WHITESPACE = 13,
  NEWLINE = 14,
  WORD = 15,
  VERB = 16,
  VERBATIM_BODY = 17,
  DOC_MARGIN = 18,
  GUARD = 19,
  ERROR = 20,
  GROUP = 21,
  OPTIONAL = 22,
  ARGUMENT = 23,
  COMMAND = 24,
  ENVIRONMENT = 25,
  BEGIN = 26,
  END = 27,
  NAME_GROUP = 28,
  CONDITIONAL = 29,
  CONDITIONAL_BRANCH = 30,
  INLINE_MATH = 31,
  DISPLAY_MATH = 32,
  MATH = 33,
  SCRIPTED = 34,
  SUBSCRIPT = 35,
  SUPERSCRIPT = 36,
  LEFT_RIGHT = 37,
  PARAGRAPH = 38,
  DOC_COMMENT = 39,
  TEXT = 40,
  LINE_BREAK = 41,
  STATEMENT = 42,
  ROOT = 43,
  LAST_ = 44, // the count of real kinds; no element ever has it (its name is "__LAST")
};

inline constexpr std::uint16_t kKindCount = 44;

// Validates a raw kind read back from a tree. 44 or more is a broken invariant and aborts with
// "invalid LaTeX SyntaxKind discriminant: {}".
[[noreturn]] void invalid_raw_kind(tree::RawKind raw);
inline SyntaxKind from_raw(tree::RawKind raw) {
  if (raw >= kKindCount) [[unlikely]]
    invalid_raw_kind(raw);
  return static_cast<SyntaxKind>(raw);
}

inline tree::RawKind to_raw(SyntaxKind kind) {
  return static_cast<tree::RawKind>(kind);
}

// The kind's name exactly as written in the enumeration ("__LAST" for the sentinel).
std::string_view kind_name(SyntaxKind kind);

inline constexpr bool is_token_kind(SyntaxKind kind) {
  return static_cast<std::uint16_t>(kind) <= 20;
}
inline constexpr bool is_node_kind(SyntaxKind kind) {
  return static_cast<std::uint16_t>(kind) >= 21 && static_cast<std::uint16_t>(kind) <= 43;
}

// COMMENT, WHITESPACE, NEWLINE, DOC_MARGIN and GUARD.
inline constexpr bool is_trivia(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n < 20 && (n == 12 || n == 13 || n == 14 || n == 18 || n == 19);
}

std::ostream& operator<<(std::ostream& os, SyntaxKind kind);

} // namespace quorvel::syntax
