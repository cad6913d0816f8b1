#pragma once

#include "syntax/bibtex/kind_list.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <ostream>
#include <string_view>

namespace quorvel::bib {

// The kind of every BibTeX token and node. The numbers are fixed by the order of
// kind_list.hpp; a tree stores them as its raw kinds.
enum class SyntaxKind : std::uint16_t {
#define QUORVEL_BIBTEX_KIND_ENUM(name, role, trivia) name,
  QUORVEL_BIBTEX_KINDS(QUORVEL_BIBTEX_KIND_ENUM)
#undef QUORVEL_BIBTEX_KIND_ENUM
      LAST_, // the count of real kinds; no element ever has it (its name is "__LAST")
};

inline constexpr std::uint16_t kKindCount = static_cast<std::uint16_t>(SyntaxKind::LAST_);

// Validates a raw kind read back from a tree: one at or past the sentinel is a broken invariant
// and aborts with "invalid BibTeX SyntaxKind discriminant: {}".
[[noreturn]] void invalid_raw_kind(tree::RawKind raw);
inline SyntaxKind from_raw(tree::RawKind raw) {
  if (raw >= kKindCount) [[unlikely]]
    invalid_raw_kind(raw);
  return static_cast<SyntaxKind>(raw);
}
inline tree::RawKind to_raw(SyntaxKind kind) {
  return static_cast<tree::RawKind>(kind);
}

// The kind's name exactly as in kind_list.hpp ("__LAST" for the sentinel).
std::string_view kind_name(SyntaxKind kind);

namespace detail {
enum class KindRole : std::uint8_t { Token, Node, Reserved };
inline constexpr KindRole kRoles[] = {
#define QUORVEL_BIBTEX_KIND_ROLE(name, role, trivia) KindRole::role,
    QUORVEL_BIBTEX_KINDS(QUORVEL_BIBTEX_KIND_ROLE)
#undef QUORVEL_BIBTEX_KIND_ROLE
};
inline constexpr bool kTrivia[] = {
#define QUORVEL_BIBTEX_KIND_TRIVIA(name, role, trivia) trivia,
    QUORVEL_BIBTEX_KINDS(QUORVEL_BIBTEX_KIND_TRIVIA)
#undef QUORVEL_BIBTEX_KIND_TRIVIA
};
} // namespace detail

// The lexer's token kinds (AT to NEWLINE).
inline constexpr bool is_token_kind(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n < kKindCount && detail::kRoles[n] == detail::KindRole::Token;
}
// The kinds the grammar opens as nodes (COMMENT to ROOT).
inline constexpr bool is_node_kind(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n < kKindCount && detail::kRoles[n] == detail::KindRole::Node;
}
// Trivia inside an entry: WHITESPACE and NEWLINE tokens and COMMENT nodes.
inline constexpr bool is_trivia(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n < kKindCount && detail::kTrivia[n];
}

std::ostream& operator<<(std::ostream& os, SyntaxKind kind);

} // namespace quorvel::bib
