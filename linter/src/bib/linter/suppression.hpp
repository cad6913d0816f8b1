#pragma once

#include "directives/directive.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Suppression directives of a `.bib` file. They live in `@comment{...}` or `@comment(...)`
// entries between entries (a `%` line there is junk, never a directive):
// `quorvel-lint skip|off|on|skip-file [RULE]`, the bare `quorvel VERB`, the retired
// `quorvel-ignore RULE` and `quorvel-ignore-file [RULE]`, and `quorvel-format VERB`, which is
// recorded but suppresses nothing.
namespace quorvel::bib::linter {

using tree::TextRange;

// Why a directive does or does not take effect.
enum class BibDirectiveState : std::uint8_t {
  Effective = 0,
  SkipWithoutEntry = 1, // a `skip` with nothing after it
  OnWithoutOff = 2,
  OffOpenAtEnd = 3, // an `off` still open at the end of the file (it suppresses to the end)
  FormatInert = 4,  // any directive of the format family
};

struct BibDirective {
  std::optional<std::string> rules; // absent: every rule
  bool retired = false;
  directives::DirectiveFamily family = directives::DirectiveFamily::Lint;
  directives::DirectiveVerb verb = directives::DirectiveVerb::Skip;
  TextRange range;        // the whole `@comment` entry
  TextRange family_range; // the first occurrence of the family (or retired) word in the entry
  BibDirectiveState state = BibDirectiveState::Effective;
};

struct LintSuppressions {
  std::vector<TextRange> all_rules;
  std::unordered_map<std::string, std::vector<TextRange>> by_rule;
  std::vector<BibDirective> directives; // in document order

  // Whether a finding of the rule over [start, end) lies inside a suppressed range. A rule text is
  // matched exactly, so a comma-separated list of ids matches no rule.
  bool is_suppressed(std::string_view rule, std::size_t start, std::size_t end) const;
};

namespace suppression {

// The directives of a BibTeX ROOT and the ranges they suppress.
LintSuppressions collect(const tree::SyntaxNode& root);

} // namespace suppression

} // namespace quorvel::bib::linter
