#pragma once

#include "directives/directive.hpp"
#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorvel::directives {

// What became of a directive; the linter reports every status but `Effective`.
enum class DirectiveStatus : std::uint8_t {
  Effective = 0,
  NoTarget = 1,    // a `skip` with no construct after it
  UnmatchedOn = 2, // an `on` with no open `off` of the same family and selector
  OpenOff = 3,     // an `off` never closed: its region runs to the end of the document
  InMargin = 4,    // on a `.dtx` documentation line, where `%` is typeset prose: no effect
};

struct DirectiveEntry {
  Directive directive;
  // The comment, or the documentation-margin line, that holds the directive.
  tree::TextRange comment_range;
  // The family name (or retired prefix) inside that comment.
  tree::TextRange name_range;
  DirectiveStatus status = DirectiveStatus::Effective;
};

// All directives of one document and the regions they protect. Every list of ranges is sorted
// and merged (touching ranges become one).
struct Directives {
  // Ranges the formatter copies unchanged.
  std::vector<tree::TextRange> format_regions;
  // Ranges in which findings of every rule are suppressed.
  std::vector<tree::TextRange> lint_regions;
  // Every directive in source order, with its outcome.
  std::vector<DirectiveEntry> entries;
  // Selector as written -> ranges in which that selector's findings are suppressed.
  std::map<std::string, std::vector<tree::TextRange>, std::less<>> rule_regions;
};

// Collects the directives of a LaTeX tree. Never fails: a directive that cannot take effect is
// kept with its status.
Directives collect(const tree::SyntaxNode& root);

} // namespace quorvel::directives
