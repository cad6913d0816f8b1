/*
 * Turns the directives found in top-level `@comment` entries into byte ranges where findings are
 * dropped, and answers queries against those ranges. A collector copies the root's children,
 * visits the comment entries in document order, records each directive and applies its verb.
 * Regions opened by `off` wait in a list until an `on` with the same rule text closes them or the
 * file ends. The result keeps ranges for every rule apart from ranges for one rule text, and a
 * query consults both.
 */
#include "bib/linter/suppression.hpp"

#include "bib/comment_directive.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <algorithm>

namespace quorvel::bib::linter {

namespace {

using bib::syntax::kind_of;
using directives::DirectiveFamily;
using directives::DirectiveVerb;

bool is_blank(const tree::SyntaxElement& element) {
  const SyntaxKind kind = kind_of(element);
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE;
}

// A region opened by an `off`, with the directive that opened it.
struct OpenRegion {
  std::optional<std::string> rules;
  tree::TextSize start;
  // An index into `out_.directives` and not a pointer, because that vector grows while the region
  // is open.
  std::size_t opener;
};

class Collector {
public:
  explicit Collector(const tree::SyntaxNode& root) : file_end_(root.text_range().end()) {
    for (const tree::SyntaxElement& child : root.children_with_tokens())
      children_.push_back(child);
  }

  LintSuppressions run() && {
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i].is_node() && kind_of(children_[i]) == SyntaxKind::COMMENT_ENTRY) {
        visit(i);
      }
    }
    // Regions with no matching `on` reach to the end of the file. Their directives keep the
    // `OffOpenAtEnd` state set when they were opened.
    for (const OpenRegion& region : open_)
      suppress(region.rules, tree::TextRange(region.start, file_end_));
    return std::move(out_);
  }

private:
  // The next child after the directive at `index` that is neither white space nor another
  // `@comment` entry.
  std::optional<tree::TextRange> target_after(std::size_t index) const {
    for (std::size_t i = index + 1; i < children_.size(); ++i) {
      const tree::SyntaxElement& child = children_[i];
      if (is_blank(child)) continue;
      // Skipping comment entries lets several directives be stacked above one entry and all aim at
      // that entry.
      if (child.is_node() && kind_of(child) == SyntaxKind::COMMENT_ENTRY) continue;
      return child.text_range();
    }
    return std::nullopt;
  }

  void visit(std::size_t index) {
    const tree::SyntaxNode& entry = children_[index].node();
    const std::string text = entry.text();
    const std::optional<directives::Directive> directive = comment_entry_directive(text);
    if (!directive) return;

    BibDirective record;
    record.rules = directive->rules;
    record.retired = directive->retired;
    record.family = directive->family;
    record.verb = directive->verb;
    record.range = entry.text_range();
    const std::string_view word = directives::directive_name(*directive);
    const std::size_t at = text.find(word);
    // Turns the position within the entry's text into a file offset: for an entry at 100 reading
    // `@comment{quorvel-lint skip}`, the word `quorvel-lint` is found at 9 and its range is [109,
    // 121). A word that is not found gives an empty range at the entry's start.
    const tree::TextSize start =
        record.range.start() + static_cast<tree::TextSize>(at == std::string::npos ? 0 : at);
    record.family_range = tree::TextRange::at(
        start, at == std::string::npos ? 0 : static_cast<tree::TextSize>(word.size()));
    // Returns before `apply`, so a format directive is listed but adds no range.
    if (record.family == DirectiveFamily::Format) {
      record.state = BibDirectiveState::FormatInert;
      out_.directives.push_back(std::move(record));
      return;
    }
    const std::size_t position = out_.directives.size();
    out_.directives.push_back(std::move(record));
    apply(index, position);
  }

  void apply(std::size_t index, std::size_t position) {
    // This reference stays valid through the switch because nothing below appends to
    // `out_.directives`.
    BibDirective& directive = out_.directives[position];
    const tree::TextRange range = directive.range;
    switch (directive.verb) {
    case DirectiveVerb::Skip:
      if (const std::optional<tree::TextRange> target = target_after(index)) {
        suppress(directive.rules, *target);
      } else {
        directive.state = BibDirectiveState::SkipWithoutEntry;
      }
      break;
    case DirectiveVerb::Off: {
      // A second `off` for the same rule text opens no new region, so one `on` is enough to close
      // it.
      if (find_open(directive.rules) != open_.end()) break;
      const std::optional<tree::TextRange> target = target_after(index);
      open_.push_back({directive.rules, target ? target->start() : range.end(), position});
      // Provisional: a matching `on` later changes it to `Effective` through `opener`.
      directive.state = BibDirectiveState::OffOpenAtEnd;
      break;
    }
    case DirectiveVerb::On: {
      const auto region = find_open(directive.rules);
      if (region == open_.end()) {
        directive.state = BibDirectiveState::OnWithoutOff;
        break;
      }
      out_.directives[region->opener].state = BibDirectiveState::Effective;
      // The region starts at the next entry, which may lie after the `on` when only comments
      // separate the two directives. With a start of 80 and an `on` at 50, `min` gives the empty
      // range [50, 50) instead of a reversed one.
      suppress(region->rules,
               tree::TextRange(std::min(region->start, range.start()), range.start()));
      // Comes last because erasing invalidates `region`.
      open_.erase(region);
      break;
    }
    case DirectiveVerb::SkipFile:
      // Covers the file from offset 0, so the directive also applies to entries above it.
      suppress(directive.rules, tree::TextRange(0, file_end_));
      break;
    }
  }

  std::vector<OpenRegion>::iterator find_open(const std::optional<std::string>& rules) {
    // An absent rule text equals only another absent one, so a bare `on` does not close an `off`
    // that names a rule, nor the reverse.
    return std::find_if(open_.begin(), open_.end(),
                        [&](const OpenRegion& region) { return region.rules == rules; });
  }

  void suppress(const std::optional<std::string>& rules, tree::TextRange range) {
    if (rules) {
      out_.by_rule[*rules].push_back(range);
    } else {
      out_.all_rules.push_back(range);
    }
  }

  std::vector<tree::SyntaxElement> children_;
  std::vector<OpenRegion> open_;
  tree::TextSize file_end_;
  LintSuppressions out_;
};

bool any_contains(const std::vector<TextRange>& ranges, std::size_t start, std::size_t end) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const TextRange& range) {
    // The finding must fit inside one range entirely: with [40, 90), a finding at [50, 90) is
    // covered and one at [80, 95) is not.
    return range.start() <= start && end <= range.end();
  });
}

} // namespace

bool LintSuppressions::is_suppressed(std::string_view rule, std::size_t start,
                                     std::size_t end) const {
  if (any_contains(all_rules, start, end)) return true;
  const auto it = by_rule.find(std::string(rule));
  return it != by_rule.end() && any_contains(it->second, start, end);
}

namespace suppression {

LintSuppressions collect(const tree::SyntaxNode& root) {
  return Collector(root).run();
}

} // namespace suppression

} // namespace quorvel::bib::linter
