/*
 * Maps syntax kinds to their printed names and reports raw numbers that match no kind. Stream
 * output goes through the same table lookup as direct calls.
 */
#include "syntax/kind.hpp"

#include "base/internal_error.hpp"

#include <array>
#include <string>

namespace quorvel::syntax {

namespace {

// The index is the kind's number, so the order must follow the enumeration. Dropping an entry
// would still compile and shift every later name.
constexpr std::array<std::string_view, kKindCount + 1> kNames = {
    "CONTROL_WORD",
    "CONTROL_SYMBOL",
    "L_BRACE",
    "R_BRACE",
    "L_BRACKET",
    "R_BRACKET",
    "DOLLAR",
    "AMPERSAND",
    "HASH",
    "CARET",
    "UNDERSCORE",
    "TILDE",
    "COMMENT",
    "WHITESPACE",
    "NEWLINE",
    "WORD",
    "VERB",
    "VERBATIM_BODY",
    "DOC_MARGIN",
    "GUARD",
    "ERROR",
    "GROUP",
    "OPTIONAL",
    "ARGUMENT",
    "COMMAND",
    "ENVIRONMENT",
    "BEGIN",
    "END",
    "NAME_GROUP",
    "CONDITIONAL",
    "CONDITIONAL_BRANCH",
    "INLINE_MATH",
    "DISPLAY_MATH",
    "MATH",
    "SCRIPTED",
    "SUBSCRIPT",
    "SUPERSCRIPT",
    "LEFT_RIGHT",
    "PARAGRAPH",
    "DOC_COMMENT",
    "TEXT",
    "LINE_BREAK",
    "STATEMENT",
    "ROOT",
    "__LAST",
};

} // namespace

void invalid_raw_kind(tree::RawKind raw) {
  base::internal_error("invalid LaTeX SyntaxKind discriminant: " + std::to_string(raw));
}

std::string_view kind_name(SyntaxKind kind) {
  const auto n = static_cast<std::uint16_t>(kind);
  // Number 44 reads "__LAST" from the table; 45 and above get it from the fallback, so no number
  // indexes past the end.
  return n < kNames.size() ? kNames[n] : std::string_view("__LAST");
}

std::ostream& operator<<(std::ostream& os, SyntaxKind kind) {
  return os << kind_name(kind);
}

} // namespace quorvel::syntax
