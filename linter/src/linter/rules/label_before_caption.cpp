// label-before-caption: a `\label` before the statement that steps the counter it should
// capture.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/signature.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

// Finds labels that stand before the command whose counter they should capture, in three kinds of
// environment chosen by the built-in signature database. Each check collects the commands of the
// environment, finds the step that matters, and reports the statement-level labels before it.
// Where labels are reported and where they would be moved are decided separately: a finding may
// have no insertion point and then comes without a fix. Uncertain syntax, such as a comment next
// to an item marker, therefore costs the fix but not the finding.
constexpr std::string_view kLabelBeforeCaptionDescription = R"(
Reports a `\label` placed before the statement that establishes the counter it belongs to: the
outer `\caption` of a float (`figure`, `table` and their starred forms), an explicit
`\captionof` in a caption container (`minipage`), or the first `\item` of a numbered
`enumerate` list. In either position `\label` captures the previous `\@currentlabel` (usually the
enclosing section), so `\ref` prints an unrelated number and LaTeX gives no warning.

The list case is limited to statement-level labels before the first item (`itemize` and
`description` items step no reference counter). Custom item labels and complete Beamer overlay
markers stay attached to their `\item`. The float case skips labels nested in command arguments
and treats nested counter steps (sub-captions) conservatively. The fix moves the label just after
the proven caption or item marker; it is unsafe because it changes what `\ref` prints.
)";

constexpr std::array kLabelBeforeCaptionExamples{
    RuleExample{"A `\\label` above its `\\caption` picks up the section counter, not the figure "
                "number:",
                "\\begin{figure}\n  \\includegraphics{plot}\n  \\label{fig:plot}\n  "
                "\\caption{A plot.}\n\\end{figure}\n"},
    RuleExample{"A `\\label` before the first `\\item` has not seen the item counter step:",
                "\\begin{enumerate}\n  \\label{item:first}\n  \\item First\n\\end{enumerate}\n"},
    RuleExample{"A `\\label` above `\\captionof` in a minipage likewise precedes the explicit "
                "counter step:",
                "\\begin{minipage}{\\textwidth}\n  \\label{fig:plot}\n  \\captionof{figure}{A "
                "plot.}\n\\end{minipage}\n"},
};

// How a command relates to the counter of the enclosing float. Own steps that counter, Nested
// steps another or an inner one, and Ambiguous cannot be decided. In `check_float`, Own and
// Ambiguous both end the region in which labels are reported, but only an Own caption gives a
// place to move the label to.
enum class StepClass : std::uint8_t { Own = 0, Nested = 1, Ambiguous = 2, Unrelated = 255 };

// Names without a star; callers strip the star with `base_name` before the lookup.
constexpr std::array<std::string_view, 8> kCounterCommands = {
    "caption",       "captionof",      "subcaption",     "stepcounter",
    "subcaptionbox", "phantomcaption", "refstepcounter", "captionlistentry"};

// The counter commands without `stepcounter` and `refstepcounter`: those two can step a counter
// but are no caption to move a label behind.
constexpr std::array<std::string_view, 6> kCaptionCommands = {
    "caption", "captionof", "subcaption", "subcaptionbox", "phantomcaption", "captionlistentry"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Removes at most one star, so `figure*` gives `figure`. The result is a view into the argument,
// so the string passed in must outlive it; `classify_step` keeps its name in a local variable for
// this reason.
std::string_view base_name(std::string_view name) {
  if (!name.empty() && name.back() == '*') name.remove_suffix(1);
  return name;
}

// The command's name with a star written after it (`\caption*` is CONTROL_WORD then WORD "*").
std::string full_name(const SyntaxNode& command) {
  std::string name(command_name(command));
  // Only the first child after the control word that is not trivia decides. For `\caption*{A}` it
  // is the WORD `*`, which gives `caption*`; for `\caption{A}` it is the group, and the name stays
  // as it is.
  bool after_word = false;
  for (const SyntaxElement& child : command.children_with_tokens()) {
    if (is_token_of(child, SyntaxKind::CONTROL_WORD)) {
      after_word = true;
      continue;
    }
    if (!after_word) continue;
    if (child.is_token() && is_trivia_kind(kind_of(child.token()))) continue;
    if (is_token_of(child, SyntaxKind::WORD) && child.token().text() == "*") name += '*';
    break;
  }
  return name;
}

// True if nothing but PARAGRAPH nodes lies between the node and `env`. A label inside a command
// argument or an inner environment fails, as does a node that is not below `env` at all.
bool is_statement_level(const SyntaxNode& node, const SyntaxNode& env) {
  for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
    if (*up == env) return true;
    if (kind_of(*up) != SyntaxKind::PARAGRAPH) return false;
  }
  return false;
}

StepClass classify_step(const SyntaxNode& command, const SyntaxNode& env,
                        std::string_view counter) {
  const std::string name = full_name(command);
  const std::string_view base = base_name(name);
  if (!one_of(kCounterCommands, base)) return StepClass::Unrelated;
  // A length difference means that a star was removed. Starred forms such as `\caption*` are not
  // taken as a step of the counter, but not ruled out either.
  if (base.size() != name.size()) return StepClass::Ambiguous;
  if (base == "caption" || base == "phantomcaption" || base == "captionlistentry") {
    // Climbs from the caption to `env`. Reaching it through paragraphs alone makes the caption the
    // float's own; a `subfigure` or `subtable` on the way makes it a sub-caption. Other containers
    // may do anything with their content, so the answer there is Ambiguous.
    for (std::optional<SyntaxNode> up = command.parent(); up; up = up->parent()) {
      if (*up == env) return StepClass::Own;
      const SyntaxKind kind = kind_of(*up);
      if (kind == SyntaxKind::PARAGRAPH) continue;
      if (kind == SyntaxKind::ENVIRONMENT) {
        const std::optional<std::string> inner = syntax::Environment::name(*up);
        if (inner && (*inner == "subfigure" || *inner == "subtable")) return StepClass::Nested;
      }
      return StepClass::Ambiguous;
    }
    return StepClass::Ambiguous;
  }
  // These commands name their counter in the first group, so the argument decides and not the
  // position. Within `figure*` the counter is `figure`: `\captionof{figure}` is Own and
  // `\captionof{table}` is Nested.
  if (base == "captionof" || base == "refstepcounter") {
    const std::optional<std::string> text = syntax::Command::group_text(command, 0);
    if (!text) return StepClass::Ambiguous;
    return unicode::trim_white_space(*text) == counter ? StepClass::Own : StepClass::Nested;
  }
  // `\stepcounter` raises a counter without setting what `\label` captures, so its argument is not
  // even looked at.
  if (base == "stepcounter") return StepClass::Ambiguous;
  return StepClass::Nested;
}

std::optional<Fix> move_label(const SyntaxNode& label, std::size_t insert_at,
                              std::string_view description) {
  const std::string text = label.text();
  std::size_t del_start = label.offset();
  std::size_t del_end = label.text_range().end();
  const std::optional<SyntaxToken> first = label.first_token();
  const std::optional<SyntaxToken> last = label.last_token();
  if (first && last) {
    std::optional<SyntaxToken> before = first->prev_token();
    while (before && kind_of(*before) == SyntaxKind::WHITESPACE)
      before = before->prev_token();
    std::optional<SyntaxToken> after = last->next_token();
    while (after && kind_of(*after) == SyntaxKind::WHITESPACE)
      after = after->next_token();
    // Only whitespace before the label on its line. If a newline follows as well, the label is
    // alone there and the whole line goes, so that no blank line, which TeX reads as a paragraph
    // break, is left behind. A label that shares its line loses just its own bytes.
    const bool line_before = !before || kind_of(*before) == SyntaxKind::NEWLINE;
    if (line_before) {
      const std::size_t line_start = before ? before->text_range().end() : 0;
      if (after && kind_of(*after) == SyntaxKind::NEWLINE) {
        del_start = line_start;
        del_end = after->text_range().end();
      } else if (!after) {
        del_start = before ? before->offset() : 0;
        del_end = label.root().text_range().end();
      }
    }
  }
  // The label must lie wholly before the insertion point; otherwise the two edits would touch or
  // overlap, and no fix is offered.
  if (del_end >= insert_at) return std::nullopt;
  return Fix::unsafe_({FixEdit{"", std::nullopt, del_start, del_end},
                       FixEdit{text, std::nullopt, insert_at, insert_at}},
                      description);
}

std::string element_text(const SyntaxElement& element) {
  return element.is_token() ? std::string(element.token().text()) : element.node().text();
}

// Result of looking for a Beamer overlay such as `<1->`. `end` is the byte offset after the `>`,
// and `position` is the index of the sibling that follows it; both have meaning only for Complete.
// Undecided means that an overlay may be there but its end cannot be proven.
struct Overlay {
  enum class Kind : std::uint8_t { None, Complete, Undecided } kind = Kind::None;
  std::size_t end = 0;
  std::size_t position = 0;
};

Overlay overlay_after(const std::vector<SyntaxElement>& elements, std::size_t index) {
  while (index < elements.size() && elements[index].is_token()) {
    const SyntaxKind kind = kind_of(elements[index].token());
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) break;
    ++index;
  }
  if (index >= elements.size()) return {};
  // A comment may hide the line break between the marker and an overlay on the next line, so
  // neither answer is certain.
  if (is_token_of(elements[index], SyntaxKind::COMMENT)) return {Overlay::Kind::Undecided};
  if (!element_text(elements[index]).starts_with("<")) return {};
  // Starts at the opening element itself, because `<1->` can be a single token that both starts
  // and ends the overlay. The `>` must be the last byte of an element, since the end of the
  // overlay is taken from the end of that element.
  for (std::size_t k = index; k < elements.size(); ++k) {
    if (k > index && is_token_of(elements[k], SyntaxKind::COMMENT))
      return {Overlay::Kind::Undecided};
    if (element_text(elements[k]).ends_with(">")) {
      return {Overlay::Kind::Complete, elements[k].text_range().end(), k + 1};
    }
  }
  return {Overlay::Kind::Undecided};
}

// Just after the marker of the item: its control word, a custom label and an overlay.
std::optional<std::size_t> item_insertion_point(const SyntaxNode& item) {
  // Works in two stages: first the children of the `\item` command, then the siblings after it,
  // where an overlay or a bracketed label can also end up in the tree. Each part that is
  // recognised pushes the point further right. For `\item[a]<2>` it moves from after `\item` to
  // after `]` and then to after `>`.
  std::optional<std::size_t> point;
  bool after_marker = false;
  for (const SyntaxElement& child : item.children_with_tokens()) {
    if (child.is_token()) {
      const SyntaxKind kind = kind_of(child.token());
      if (kind == SyntaxKind::CONTROL_WORD) {
        point = child.text_range().end();
        after_marker = true;
        continue;
      }
      if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    } else {
      const SyntaxKind kind = kind_of(child.node());
      if (kind == SyntaxKind::DOC_COMMENT) continue;
      if (kind == SyntaxKind::OPTIONAL) {
        if (after_marker) {
          point = child.text_range().end();
        } else {
          after_marker = false;
        }
        continue;
      }
    }
    // Some other child follows the marker, so the siblings are not examined.
    if (after_marker) return point; // the point is final
    after_marker = false;
  }
  if (!point) return std::nullopt;
  const std::optional<SyntaxNode> parent = item.parent();
  if (!parent) return point;
  std::vector<SyntaxElement> siblings;
  // Holds every child, tokens included, because `item.index()` is used as an index into this list.
  for (const SyntaxElement& child : parent->children_with_tokens())
    siblings.push_back(child);
  std::size_t position = item.index() + 1;
  // An overlay is looked for both before and after the custom label, which covers `\item<1->[a]`
  // as well as `\item[a]<1->`.
  Overlay overlay = overlay_after(siblings, position);
  if (overlay.kind == Overlay::Kind::Undecided) return std::nullopt;
  if (overlay.kind == Overlay::Kind::Complete) {
    point = overlay.end;
    position = overlay.position;
  }
  // A separate index, so that `position` moves on only when a label is really found.
  std::size_t k = position;
  while (k < siblings.size() && siblings[k].is_token() &&
         (kind_of(siblings[k].token()) == SyntaxKind::WHITESPACE ||
          kind_of(siblings[k].token()) == SyntaxKind::NEWLINE)) {
    ++k;
  }
  if (k < siblings.size()) {
    if (is_token_of(siblings[k], SyntaxKind::COMMENT)) return std::nullopt;
    if (is_node_of(siblings[k], SyntaxKind::OPTIONAL)) {
      point = siblings[k].text_range().end();
      position = k + 1;
    } else if (is_token_of(siblings[k], SyntaxKind::L_BRACKET)) {
      // Counts nesting, so in `[a [b] c]` the depth runs 1, 2, 1, 0 and the last bracket closes
      // the label. The first sibling visited is the opening bracket, so the unsigned depth is at
      // least 1 before it is first lowered. A comment inside or a missing closer gives no
      // insertion point.
      std::size_t depth = 0;
      bool closed = false;
      for (std::size_t m = k; m < siblings.size(); ++m) {
        if (is_token_of(siblings[m], SyntaxKind::COMMENT)) return std::nullopt;
        if (is_token_of(siblings[m], SyntaxKind::L_BRACKET)) ++depth;
        if (is_token_of(siblings[m], SyntaxKind::R_BRACKET) && --depth == 0) {
          point = siblings[m].text_range().end();
          position = m + 1;
          closed = true;
          break;
        }
      }
      if (!closed) return std::nullopt;
    }
  }
  overlay = overlay_after(siblings, position);
  if (overlay.kind == Overlay::Kind::Undecided) return std::nullopt;
  if (overlay.kind == Overlay::Kind::Complete) point = overlay.end;
  return point;
}

// Collects commands at all depths, so callers must filter with `is_statement_level` or
// `classify_step`. They also take the first match as the earliest in the text, so the order from
// `descendants()` has to be kept.
std::vector<SyntaxNode> commands_of(const SyntaxNode& env) {
  std::vector<SyntaxNode> commands;
  for (const SyntaxNode& node : env.descendants()) {
    if (node != env && kind_of(node) == SyntaxKind::COMMAND) commands.push_back(node);
  }
  return commands;
}

class LabelBeforeCaption final : public LintRule {
public:
  std::string_view id() const override { return "label-before-caption"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kLabelBeforeCaptionDescription; }
  std::span<const RuleExample> examples() const override { return kLabelBeforeCaptionExamples; }
  std::span<const SyntaxKind> kinds() const override { return kLabelBeforeCaptionKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& env = element.node();
    // The name comes from the `\begin`, and an environment the built-in database does not know is
    // left alone. The float test comes first, so a float is never handled as a container, even if
    // its signature has that flag too.
    const std::optional<SyntaxNode> begin = syntax::first_begin(env);
    if (!begin) return;
    const std::optional<std::string> name = syntax::Begin::name(*begin);
    if (!name) return;
    const semantic::EnvironmentSignature* signature =
        semantic::SignatureDb::builtin().environment(*name);
    if (!signature) return;
    if (signature->outline == semantic::OutlineKind::Float) {
      check_float(env, *name, out);
    } else if (*name == "enumerate" && signature->list) {
      check_list(env, out);
    } else if (signature->caption_container) {
      check_container(env, *name, out);
    }
  }

private:
  void report(const SyntaxNode& label, std::string message, std::optional<std::size_t> insert_at,
              std::string_view description, std::vector<Finding>& out) const {
    Finding finding =
        make_finding(*this, label.offset(), label.text_range().end(), std::move(message));
    // Without an insertion point, or when `move_label` declines, the finding is still reported,
    // just without a fix.
    if (insert_at) finding.fix = move_label(label, *insert_at, description);
    out.push_back(std::move(finding));
  }

  void check_float(const SyntaxNode& env, const std::string& name,
                   std::vector<Finding>& out) const {
    const std::string_view counter = base_name(name);
    const std::vector<SyntaxNode> commands = commands_of(env);
    // Labels before this offset are too early. It is the start of the first step that is Own or
    // Ambiguous; nested steps are passed over, because a sub-caption does not establish the number
    // of the float.
    std::optional<std::size_t> boundary;
    bool nested = false;
    for (const SyntaxNode& command : commands) {
      const StepClass step = classify_step(command, env, counter);
      if (step == StepClass::Unrelated) continue;
      if (step == StepClass::Nested) {
        nested = true;
        continue;
      }
      boundary = command.offset();
      break;
    }
    if (!boundary) {
      // No related command at all means the float has no number to capture. If there are only
      // nested steps, the boundary is the end of the environment: all its statement-level labels
      // are reported, and without a fix, since no Own caption exists.
      if (!nested) return;
      boundary = env.text_range().end();
    }
    std::optional<std::size_t> caption_end;
    for (const SyntaxNode& command : commands) {
      if (!one_of(kCaptionCommands, base_name(full_name(command)))) continue;
      // Needed besides the Own test, because `\captionof` is classified by its argument alone and
      // could sit inside a group, where an inserted label would end up in that group.
      if (!is_statement_level(command, env)) continue;
      if (classify_step(command, env, counter) != StepClass::Own) continue;
      caption_end = command.text_range().end();
      break;
    }
    for (const SyntaxNode& command : commands) {
      if (command_name(command) != "label" || command.offset() >= *boundary ||
          !is_statement_level(command, env)) {
        continue;
      }
      report(command,
             "`\\label` before the outer `\\caption` in this `" + name +
                 "` does not capture the float number",
             caption_end, "move `\\label` after `\\caption`", out);
    }
  }

  void check_list(const SyntaxNode& env, std::vector<Finding>& out) const {
    const std::vector<SyntaxNode> commands = commands_of(env);
    // The first `\item` of this list itself; the statement-level test passes over items of a list
    // nested inside it.
    std::optional<SyntaxNode> item;
    for (const SyntaxNode& command : commands) {
      if (command_name(command) == "item" && is_statement_level(command, env)) {
        item = command;
        break;
      }
    }
    if (!item) return;
    // Computed once and shared, so several early labels all get the same insertion point.
    const std::optional<std::size_t> point = item_insertion_point(*item);
    for (const SyntaxNode& command : commands) {
      if (command_name(command) != "label" || command.offset() >= item->offset() ||
          !is_statement_level(command, env)) {
        continue;
      }
      report(command,
             "`\\label` before the first `\\item` in this `enumerate` does not capture the item "
             "number",
             point, "move `\\label` after the first `\\item`", out);
    }
  }

  void check_container(const SyntaxNode& env, const std::string& name,
                       std::vector<Finding>& out) const {
    const std::vector<SyntaxNode> commands = commands_of(env);
    // Only the first statement-level counter command counts. If another one, such as
    // `\refstepcounter`, comes before the `\captionof`, an early label may have captured that on
    // purpose, so the container is skipped below.
    std::optional<SyntaxNode> step;
    for (const SyntaxNode& command : commands) {
      if (!is_statement_level(command, env)) continue;
      if (!one_of(kCounterCommands, base_name(full_name(command)))) continue;
      step = command;
      break;
    }
    // Both groups, the type and the caption text, must be present, because the end of the command
    // is used as the insertion point. The comparison uses the full name, so `\captionof*` is not
    // accepted.
    if (!step || full_name(*step) != "captionof" || !syntax::Command::group_text(*step, 0) ||
        !syntax::Command::group_text(*step, 1)) {
      return;
    }
    for (const SyntaxNode& command : commands) {
      if (command_name(command) != "label" || command.offset() >= step->offset() ||
          !is_statement_level(command, env)) {
        continue;
      }
      report(command,
             "`\\label` before `\\captionof` in this `" + name +
                 "` does not capture the caption number",
             step->text_range().end(), "move `\\label` after `\\captionof`", out);
    }
  }

  static constexpr std::array kLabelBeforeCaptionKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_label_before_caption() {
  return std::make_unique<LabelBeforeCaption>();
}

} // namespace quorvel::linter::rules
