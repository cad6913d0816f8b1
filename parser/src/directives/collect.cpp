/*
 * Walks a tree once and turns its comments into directive entries and protected ranges. Each
 * recognised directive is first recorded, which gives it an index, and a directive from an
 * ordinary comment is then applied through that index, which may change its status. An `off` waits
 * in a list of open regions until its `on` arrives or the walk ends. Finishing closes what is
 * still open and merges the ranges, so it must come last.
 */
#include "directives/collect.hpp"

#include "directives/margin_line.hpp"
#include "directives/regions.hpp"
#include "directives/skip_target.hpp"
#include "syntax/latex/kind.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace quorvel::directives {

namespace {

using syntax::SyntaxKind;
using tree::TextRange;
using tree::TextSize;

// An `off` whose `on` has not been seen yet.
struct OpenRegion {
  // Empty when the directive names no rule; an empty selector matches only another empty one.
  std::optional<std::string> selector;
  // An index, not a pointer, because `entries` may reallocate while the region is open.
  std::size_t entry;
  TextSize start;
  DirectiveFamily family;
};

class Collector {
public:
  explicit Collector(TextRange document) : document_(document) {}

  void comment(const tree::SyntaxToken& token) {
    std::optional<Directive> directive = parse_comment(token.text());
    if (!directive) return;
    const std::size_t entry =
        record(std::move(*directive), token.text(), token.text_range(), DirectiveStatus::Effective);
    apply(entry, token);
  }

  // Directives found here are recorded but never applied, so they add no region. Their entry still
  // counts as the previous one for a later `off`.
  void margin(const tree::SyntaxToken& token) {
    const MarginLine line = margin_line(token);
    // A `%` comment right after the margin is read as a comment of its own.
    if (line.opens_comment) return;
    std::optional<Directive> directive = parse_comment(line.text);
    if (!directive) return;
    record(std::move(*directive), line.text, line.range, DirectiveStatus::InMargin);
  }

  // Regions still open run to the document's end and keep the status `OpenOff`. The result is
  // moved out, so the collector is spent afterwards.
  Directives finish() && {
    for (const OpenRegion& open : open_) {
      add_region(open.family, open.selector, TextRange(open.start, document_.end()));
    }
    sort_and_merge(out_.format_regions);
    sort_and_merge(out_.lint_regions);
    for (auto& [selector, ranges] : out_.rule_regions)
      sort_and_merge(ranges);
    return std::move(out_);
  }

private:
  std::size_t record(Directive directive, std::string_view text, TextRange range,
                     DirectiveStatus status) {
    // The name follows only `%` signs and white space, so its first occurrence is the one.
    const std::string_view name = directive_name(directive);
    // The upper bound keeps the name's range inside the text even if the search finds nothing. For
    // a comment at offset 100 with the name at index 2, the name's range starts at 102.
    const std::size_t at = std::min(text.find(name), text.size() - name.size());
    const TextSize name_start = range.start() + tree::to_text_size(at);
    out_.entries.push_back(
        DirectiveEntry{std::move(directive), range,
                       TextRange::at(name_start, tree::to_text_size(name.size())), status});
    return out_.entries.size() - 1;
  }

  void apply(std::size_t entry, const tree::SyntaxToken& comment) {
    // This reference points into `entries`, so nothing may be recorded while it is in use;
    // changing a status is fine.
    const Directive& directive = out_.entries[entry].directive;
    switch (directive.verb) {
    case DirectiveVerb::Skip:
      if (std::optional<TextRange> target = skip_target(comment)) {
        add_region(directive.family, directive.rules, *target);
      } else {
        out_.entries[entry].status = DirectiveStatus::NoTarget;
      }
      return;
    case DirectiveVerb::Off:
      off(entry, comment);
      return;
    case DirectiveVerb::On:
      on(entry, comment);
      return;
    case DirectiveVerb::SkipFile:
      // The whole document is covered, wherever the comment stands.
      add_region(directive.family, directive.rules, document_);
      return;
    }
  }

  void off(std::size_t entry, const tree::SyntaxToken& comment) {
    const Directive& directive = out_.entries[entry].directive;
    const std::optional<TextRange> target = skip_target(comment);
    // Without a construct to protect, the region starts right after the comment.
    TextSize start = target ? target->start() : comment.text_range().end();
    // A region never reaches back over the directive before it.
    const TextSize previous_end = entry == 0 ? 0 : out_.entries[entry - 1].comment_range.end();
    // With the previous directive at 10 to 30 and a target that starts at 5, the region starts at
    // 30.
    start = std::max(start, previous_end);
    // A repeated `off` opens nothing: the first one keeps its earlier start, one `on` closes it,
    // and the repeated entry stays `Effective`.
    if (find_open(directive.family, directive.rules) != open_.end()) return;
    // Provisional: the matching `on` sets it back to `Effective`, so what remains after the walk
    // was never closed.
    out_.entries[entry].status = DirectiveStatus::OpenOff;
    open_.push_back(OpenRegion{directive.rules, entry, start, directive.family});
  }

  void on(std::size_t entry, const tree::SyntaxToken& comment) {
    const Directive& directive = out_.entries[entry].directive;
    const auto open = find_open(directive.family, directive.rules);
    if (open == open_.end()) {
      out_.entries[entry].status = DirectiveStatus::UnmatchedOn;
      return;
    }
    // Set before the range is checked, so a matched `off` counts as effective even when its region
    // turns out inverted.
    out_.entries[open->entry].status = DirectiveStatus::Effective;
    const TextSize end = comment.offset();
    // An `off` whose target lies after this `on` has an inverted region: it protects nothing.
    if (open->start <= end) add_region(open->family, open->selector, TextRange(open->start, end));
    open_.erase(open);
  }

  // Family and selector must both be equal. An `on` without a selector therefore does not close an
  // `off` that names a rule, and a bare `on` does not close a lint `off`.
  std::vector<OpenRegion>::iterator find_open(DirectiveFamily family,
                                              const std::optional<std::string>& selector) {
    return std::find_if(open_.begin(), open_.end(), [&](const OpenRegion& open) {
      return open.family == family && open.selector == selector;
    });
  }

  void add_region(DirectiveFamily family, const std::optional<std::string>& selector,
                  TextRange range) {
    switch (family) {
    case DirectiveFamily::Format:
      out_.format_regions.push_back(range);
      return;
    case DirectiveFamily::Lint:
      // Only the lint family looks at the selector. Ranges for one rule are kept apart from those
      // that silence every rule.
      if (selector) {
        auto it = out_.rule_regions.find(*selector);
        if (it == out_.rule_regions.end())
          it = out_.rule_regions.emplace(*selector, std::vector<TextRange>{}).first;
        it->second.push_back(range);
      } else {
        out_.lint_regions.push_back(range);
      }
      return;
    // The bare family stands for both others, so its range goes into both lists.
    case DirectiveFamily::Bare:
      out_.format_regions.push_back(range);
      out_.lint_regions.push_back(range);
      return;
    }
  }

  TextRange document_;
  Directives out_;
  std::vector<OpenRegion> open_;
};

} // namespace

// The walk must follow source order: pairing `off` with `on`, and the limit set by the previous
// directive, both rely on it.
Directives collect(const tree::SyntaxNode& root) {
  Collector collector(root.text_range());
  for (const auto& event : root.preorder_with_tokens()) {
    // Acting on entry alone keeps an item from being handled again when the walk leaves it.
    if (!event.is_enter()) continue;
    const tree::SyntaxToken* token = event.item.as_token();
    if (!token) continue;
    switch (syntax::from_raw(token->raw_kind())) {
    case SyntaxKind::COMMENT:
      collector.comment(*token);
      break;
    case SyntaxKind::DOC_MARGIN:
      collector.margin(*token);
      break;
    default:
      break;
    }
  }
  return std::move(collector).finish();
}

} // namespace quorvel::directives
