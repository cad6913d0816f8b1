// unclosed-math-delimiter: a math opener without a reachable closer.
#include "linter/expl3_regions.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUnclosedMathDelimiterDescription = R"(
Reports a math opener that the parser had to leave unpaired because no closer was reachable: a
`$`, a `\[` or a `\(`, and a `\left` without `\right`. Such an opener is routine in macro code
but almost always a dropped closer in prose, so only openers in document prose are reported:
not inside a brace group or an optional argument, not in expl3 code and not in a `macrocode`
body, and not as a delimiter in the parameter text of a `\def`. There is no fix: inserting a closer and deleting the opener are both plausible.
)";

constexpr std::array kUnclosedMathDelimiterExamples{
    RuleExample{"An inline-math `$` with no matching `$`:", "Let $x = 1 be the base case.\n"},
    RuleExample{"A display-math `\\[` with no matching `\\]`:",
                "The bound \\[ x + y follows immediately.\n"},
    RuleExample{"A `\\left` with no matching `\\right`:", "$a + \\left( b + c$\n"},
};

// `\def\filedate$#1: #2$`: a `$` in the parameter text of a definition is a delimiter.
bool in_definition_head(const SyntaxToken& token) {
  std::optional<SyntaxToken> before = token.prev_token();
  // Walks backwards from the `$`. In `\def\filedate$`, it meets `\filedate` first, skips it as a
  // possible macro name, then finds `\def`. The budget stops the walk after 64 tokens, so a long
  // line of plain words stays cheap and a definition further back is not seen.
  for (int budget = 64; before && budget > 0; --budget, before = before->prev_token()) {
    const SyntaxKind kind = kind_of(*before);
    if (kind == SyntaxKind::CONTROL_WORD) {
      std::string_view name = before->text();
      // Drops the backslash that starts a control word, so the names below are written without it.
      name.remove_prefix(1);
      if (name == "def" || name == "gdef" || name == "edef" || name == "xdef") return true;
      continue;
    }
    // These kinds can occur in parameter text. Any other, such as a newline or a brace, ends the
    // walk, so a `\def` on an earlier line does not excuse the `$`.
    if (kind != SyntaxKind::WORD && kind != SyntaxKind::HASH && kind != SyntaxKind::WHITESPACE &&
        kind != SyntaxKind::CONTROL_SYMBOL && kind != SyntaxKind::DOLLAR) {
      return false;
    }
  }
  return false;
}

bool in_tolerated_context(const SyntaxNode& node, const LintContext& context, std::size_t offset) {
  // Expl3 code is known by offset ranges and not by tree shape, so it is tested before the walk
  // through the ancestors.
  if (in_regions(context.expl3_regions(), static_cast<std::uint32_t>(offset))) return true;
  // Starts at `node` itself, so a token's direct parent is tested too when the caller passes it.
  for (std::optional<SyntaxNode> up = node; up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL || kind == SyntaxKind::ARGUMENT) {
      return true;
    }
    if (kind == SyntaxKind::ENVIRONMENT) {
      const std::optional<SyntaxNode> begin = syntax::first_begin(*up);
      // An environment without a readable name is not tolerated by itself; the walk simply goes on
      // to its parents.
      const std::optional<std::string> name =
          begin ? syntax::Begin::name(*begin) : std::optional<std::string>();
      if (name && (*name == "macrocode" || *name == "macrocode*")) return true;
    }
  }
  return false;
}

bool is_math_node(const SyntaxNode& node) {
  const SyntaxKind kind = kind_of(node);
  return kind == SyntaxKind::INLINE_MATH || kind == SyntaxKind::DISPLAY_MATH;
}

// The rule does no pairing of its own. It trusts the tree: a delimiter outside a math node, or a
// `\left` that stands as a plain command, is taken as unpaired, and the remaining tests only
// decide whether the place excuses it.
class UnclosedMathDelimiter final : public LintRule {
public:
  std::string_view id() const override { return "unclosed-math-delimiter"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUnclosedMathDelimiterDescription; }
  std::span<const RuleExample> examples() const override { return kUnclosedMathDelimiterExamples; }
  std::span<const SyntaxKind> kinds() const override { return kUnclosedMathDelimiterKinds; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (element.is_token()) {
      const SyntaxToken& token = element.token();
      const SyntaxKind kind = kind_of(token);
      std::string message;
      if (kind == SyntaxKind::DOLLAR) {
        message = "`$` has no matching `$` (unclosed inline math)";
      } else if (token.text() == "\\[") {
        // Control symbols such as `\%` share one kind with `\[` and `\(`, so the text has to tell
        // them apart.
        message = "`\\[` has no matching `\\]` (unclosed display math)";
      } else if (token.text() == "\\(") {
        message = "`\\(` has no matching `\\)` (unclosed inline math)";
      } else {
        return;
      }
      // Only the direct parent is tested, because the delimiters of paired math belong to the math
      // node itself. Searching all ancestors would also hide a stray opener nested deeper inside
      // math.
      if (is_math_node(token.parent())) return;
      if (in_tolerated_context(token.parent(), context, token.offset())) return;
      // Runs last because it may walk many tokens, and only for `$`.
      if (kind == SyntaxKind::DOLLAR && in_definition_head(token)) return;
      out.push_back(make_finding(*this, token.offset(), token.text_range().end(), message));
      return;
    }
    const SyntaxNode& command = element.node();
    if (command_name(command) != "left") return;
    // Narrows the finding to `\left` alone, even if the command node also holds other children.
    // The same start offset serves the domain and context tests.
    const tree::TextRange range = control_word_or_node_range(command);
    if (!in_math(context, range.start())) return;
    if (in_tolerated_context(command, context, range.start())) return;
    out.push_back(
        make_finding(*this, range.start(), range.end(), "`\\left` has no matching `\\right`"));
  }

private:
  // Must agree with the branches of `check_node`: two token kinds for the first half, and commands
  // for `\left`.
  static constexpr std::array kUnclosedMathDelimiterKinds{
      SyntaxKind::DOLLAR, SyntaxKind::CONTROL_SYMBOL, SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_unclosed_math_delimiter() {
  return std::make_unique<UnclosedMathDelimiter>();
}

} // namespace quorvel::linter::rules
