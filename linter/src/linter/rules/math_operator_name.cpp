// math-operator-name: a log-like function name written in math without its backslash.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/log_like_operators.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMathOperatorNameDescription = R"(
A bare log-like function name in math (`sin`, `log`, `lim`, `max`, ...) sets italic letters, as
if it were a product of variables, instead of the upright operator with its spacing. The rule
fires when such a name starts a word and ends at a word boundary (`$sin x$`, `$sin(x)$`),
preferring the longest match (`sinh` over `sin`). It looks only at math, never at a sub- or
superscript (`x_{max}` is a label) and never inside a math font command such as `\mathrm` or
`\operatorname`. The unsafe fix inserts the backslash.
)";

constexpr std::array kMathOperatorNameExamples{
    RuleExample{"A bare function name typesets as italic variables:", "$sin x + cos x = 1$\n"},
    RuleExample{"It fires through the glued `f(x)` form too:", "The limit $lim(x)$ diverges.\n"},
};

// The first or last character of the nearest non-blank sibling of an element.
std::optional<char32_t> edge_char_beside(const SyntaxElement& element, bool backward) {
  // Siblings are read one by one away from the element, and line breaks count as blank, so the
  // character may stand on another line.
  std::optional<SyntaxElement> next =
      backward ? element.prev_sibling_or_token() : element.next_sibling_or_token();
  while (next && next->is_token()) {
    const SyntaxKind kind = kind_of(next->token());
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) break;
    next = backward ? next->prev_sibling_or_token() : next->next_sibling_or_token();
  }
  // A node beside the element, or no sibling at all, gives no character, and the comparison with a
  // parenthesis then fails.
  if (!next || !next->is_token() || next->token().text().empty()) return std::nullopt;
  const std::string_view text = next->token().text();
  // Going backward, the character that faces the element is the last one: for `see (` it is `(`.
  return backward ? last_char(text) : first_char(text);
}

// `($max(a,b)$)`: the whole inline math stands in parentheses.
bool parenthesised_inline_math(const SyntaxToken& word) {
  // Only the nearest enclosing inline math decides, and both of its sides must match; a word
  // without such an ancestor gives false.
  for (std::optional<SyntaxNode> up = word.parent(); up; up = up->parent()) {
    if (kind_of(*up) != SyntaxKind::INLINE_MATH) continue;
    return edge_char_beside(SyntaxElement(*up), true) == U'(' &&
           edge_char_beside(SyntaxElement(*up), false) == U')';
  }
  return false;
}

class MathOperatorName final : public LintRule {
public:
  std::string_view id() const override { return "math-operator-name"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMathOperatorNameDescription; }
  std::span<const RuleExample> examples() const override { return kMathOperatorNameExamples; }
  std::span<const SyntaxKind> kinds() const override { return kMathOperatorNameKinds; }
  bool fixable() const override { return true; }

  // A prefilter that sees only the raw token and its parent. It must let through each word that
  // `check_node` could report, so its letter list has to stay equal to the one there and cover the
  // first letters in `kOperators`.
  bool may_report(const tree::GreenElement& element, const tree::GreenNode& parent) const override {
    if (!element.is_token()) return false;
    const std::string_view t = element.as_token()->text();
    if (!t.empty() && std::string_view("acdeghiklmsPt").find(t[0]) != std::string_view::npos) {
      return true;
    }
    // A script base such as the `n` of `sin` may be only the tail of a name, so its first letter
    // cannot rule it out.
    return syntax::from_raw(parent.kind()) == SyntaxKind::SCRIPTED;
  }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& word = element.token();
    std::string_view t = word.text();
    // Cheap rejection: every operator name starts with one of these letters.
    if (t.empty() || std::string_view("acdeghiklmsPt").find(t[0]) == std::string_view::npos) {
      // A name split between a word and the base of a script starts in the word before.
      if (kind_of(word.parent()) != SyntaxKind::SCRIPTED) return;
    }
    const std::size_t s = word.offset();
    if (!in_math(context, s)) return;
    // The whole chain of parents is checked, since the word may sit in a group inside the script,
    // as in `x_{max}`.
    for (std::optional<SyntaxNode> up = word.parent(); up; up = up->parent()) {
      const SyntaxKind kind = kind_of(*up);
      if (kind == SyntaxKind::SUBSCRIPT || kind == SyntaxKind::SUPERSCRIPT) return;
    }
    if (in_math_font_argument(element)) return;
    // Declared out here because `t` may become a view into it and is still read after the join.
    std::string joined;
    std::size_t u = s;
    const SyntaxNode& parent = word.parent();
    // Only the word that opens the scripted node can be the tail of a split name. If `si` starts
    // at 0 and the base `n` at 2, `t` becomes `sin` and `u` becomes 0, so the finding covers 0 to
    // 3.
    if (kind_of(parent) == SyntaxKind::SCRIPTED && parent.first_token() == word) {
      const std::optional<SyntaxElement> before = parent.prev_sibling_or_token();
      if (before && is_token_of(*before, SyntaxKind::WORD) &&
          before->token().text_range().end() == s) {
        joined = std::string(before->token().text()) + std::string(t);
        t = joined;
        u = before->token().offset();
      }
    }
    const std::optional<std::string_view> name = longest_operator_prefix(t);
    if (!name) return;
    const std::size_t length = name->size();
    // In `max(a,b)` the parenthesis follows the name at index 3, and the word is left alone if the
    // formula itself is parenthesised; `max a` in the same place is still reported.
    if (length < t.size() && t[length] == '(' && parenthesised_inline_math(word)) return;
    const std::string n(*name);
    Finding finding =
        make_finding(*this, u, u + length,
                     "bare `" + n + "` in math typesets as italic variables; use `\\" + n + "`");
    // The fix replaces the same range as the finding, so for a joined name it spans both tokens.
    finding.fix =
        Fix::replace_unsafe(u, u + length, "\\" + n, "Replace `" + n + "` with `\\" + n + "`");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kMathOperatorNameKinds{SyntaxKind::WORD};
};

} // namespace

std::unique_ptr<LintRule> make_math_operator_name() {
  return std::make_unique<MathOperatorName>();
}

} // namespace quorvel::linter::rules
