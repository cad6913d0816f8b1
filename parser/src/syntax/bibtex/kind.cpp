/*
 * Gives BibTeX kinds their printable names and raises the internal error for raw kinds out of
 * range.
 */
#include "syntax/bibtex/kind.hpp"

#include "base/internal_error.hpp"

#include <array>
#include <string>

namespace quorvel::bib {

namespace {

// Made from the same list as the enumeration, so a kind's number is its index; the extra slot
// serves the sentinel.
constexpr std::array<std::string_view, kKindCount + 1> kNames = {
#define QUORVEL_BIBTEX_KIND_NAME(name, role, trivia) #name,
    QUORVEL_BIBTEX_KINDS(QUORVEL_BIBTEX_KIND_NAME)
#undef QUORVEL_BIBTEX_KIND_NAME
        "__LAST",
};

} // namespace

void invalid_raw_kind(tree::RawKind raw) {
  base::internal_error("invalid BibTeX SyntaxKind discriminant: " + std::to_string(raw));
}

std::string_view kind_name(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  return n < kNames.size() ? kNames[n] : std::string_view("__LAST");
}

std::ostream& operator<<(std::ostream& os, SyntaxKind kind) {
  return os << kind_name(kind);
}

} // namespace quorvel::bib
