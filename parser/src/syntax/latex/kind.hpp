#pragma once

#include "tree/green.hpp"

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace quorvel::syntax {

// The one list of LaTeX syntax kinds, in their fixed order: the tokens (0..20), then the nodes
// (21..43). The numbers are fixed: the parse listing prints the names and rule tables
// elsewhere are indexed by them, so new kinds go at the end of their group only with care.
// Each entry is X(NAME, ROLE), ROLE one of Token, Trivia (a token that is trivia) or Node; the
// enumeration, the names and the token, node and trivia tests are all generated from it.
#define QUORVEL_LATEX_SYNTAX_KINDS(X)                                                              \
  X(CONTROL_WORD, Token)                                                                           \
  X(CONTROL_SYMBOL, Token)                                                                         \
  X(L_BRACE, Token)                                                                                \
  X(R_BRACE, Token)                                                                                \
  X(L_BRACKET, Token)                                                                              \
  X(R_BRACKET, Token)                                                                              \
  X(DOLLAR, Token)                                                                                 \
  X(AMPERSAND, Token)                                                                              \
  X(HASH, Token)                                                                                   \
  X(CARET, Token)                                                                                  \
  X(UNDERSCORE, Token)                                                                             \
  X(TILDE, Token)                                                                                  \
  X(COMMENT, Trivia)                                                                               \
  X(WHITESPACE, Trivia)                                                                            \
  X(NEWLINE, Trivia)                                                                               \
  X(WORD, Token)                                                                                   \
  X(VERB, Token)                                                                                   \
  X(VERBATIM_BODY, Token)                                                                          \
  X(DOC_MARGIN, Trivia)                                                                            \
  X(GUARD, Trivia)                                                                                 \
  X(ERROR, Token)                                                                                  \
  X(GROUP, Node)                                                                                   \
  X(OPTIONAL, Node)                                                                                \
  X(ARGUMENT, Node)                                                                                \
  X(COMMAND, Node)                                                                                 \
  X(ENVIRONMENT, Node)                                                                             \
  X(BEGIN, Node)                                                                                   \
  X(END, Node)                                                                                     \
  X(NAME_GROUP, Node)                                                                              \
  X(CONDITIONAL, Node)                                                                             \
  X(CONDITIONAL_BRANCH, Node)                                                                      \
  X(INLINE_MATH, Node)                                                                             \
  X(DISPLAY_MATH, Node)                                                                            \
  X(MATH, Node)                                                                                    \
  X(SCRIPTED, Node)                                                                                \
  X(SUBSCRIPT, Node)                                                                               \
  X(SUPERSCRIPT, Node)                                                                             \
  X(LEFT_RIGHT, Node)                                                                              \
  X(PARAGRAPH, Node)                                                                               \
  X(DOC_COMMENT, Node)                                                                             \
  X(TEXT, Node)                                                                                    \
  X(LINE_BREAK, Node)                                                                              \
  X(STATEMENT, Node)                                                                               \
  X(ROOT, Node)

enum class SyntaxKind : std::uint16_t {
#define QUORVEL_KIND_ENUMERATOR(name, role) name,
  QUORVEL_LATEX_SYNTAX_KINDS(QUORVEL_KIND_ENUMERATOR)
#undef QUORVEL_KIND_ENUMERATOR
      LAST_, // the count of real kinds; no element ever has it (its name is "__LAST")
};

inline constexpr std::uint16_t kKindCount = static_cast<std::uint16_t>(SyntaxKind::LAST_);

namespace detail {

enum class KindRole : std::uint8_t { Token, Trivia, Node };

inline constexpr std::array<KindRole, kKindCount> kKindRoles = {
#define QUORVEL_KIND_ROLE(name, role) KindRole::role,
    QUORVEL_LATEX_SYNTAX_KINDS(QUORVEL_KIND_ROLE)
#undef QUORVEL_KIND_ROLE
};

// The first node kind; every kind before it is a token.
inline constexpr std::uint16_t first_node_kind() {
  std::uint16_t n = 0;
  while (n < kKindCount && kKindRoles[n] != KindRole::Node)
    ++n;
  return n;
}
inline constexpr std::uint16_t kFirstNodeKind = first_node_kind();

inline constexpr bool tokens_before_nodes() {
  for (std::uint16_t n = kFirstNodeKind; n < kKindCount; ++n) {
    if (kKindRoles[n] != KindRole::Node) return false;
  }
  return true;
}
static_assert(tokens_before_nodes(), "every token kind comes before every node kind");

} // namespace detail

// Validates a raw kind read back from a tree. 44 or more is a broken invariant, raised with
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
  return static_cast<std::uint16_t>(kind) < detail::kFirstNodeKind;
}
inline constexpr bool is_node_kind(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n >= detail::kFirstNodeKind && n < kKindCount;
}

// COMMENT, WHITESPACE, NEWLINE, DOC_MARGIN and GUARD.
inline constexpr bool is_trivia(SyntaxKind kind) {
  // One comparison per trivia kind behind a range check: the compiler turns it into a single
  // bit test (the form that keeps its flow analysis of the callers quiet).
#define QUORVEL_KIND_TRIVIA_TEST(name, role)                                                       \
  || (detail::KindRole::role == detail::KindRole::Trivia && kind == SyntaxKind::name)
  return static_cast<std::uint16_t>(kind) < detail::kFirstNodeKind &&
         (false QUORVEL_LATEX_SYNTAX_KINDS(QUORVEL_KIND_TRIVIA_TEST));
#undef QUORVEL_KIND_TRIVIA_TEST
}

std::ostream& operator<<(std::ostream& os, SyntaxKind kind);

} // namespace quorvel::syntax
