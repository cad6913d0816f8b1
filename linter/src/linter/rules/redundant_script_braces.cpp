// redundant-script-braces: braces around a single-token sub- or superscript.
#include "linter/rules/log_like_operators.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "unicode/utf8.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Finds sub- and superscripts whose braced group holds a single item and offers to delete the two
// braces. check_node collects the braces and the item from the group's children, then accepts a
// one-character word or a bare command that is not a log-like operator. safe_to_unbrace then
// judges the text after the group, and the math test comes last. A failed test ends in no finding,
// so a finding here carries its fix every time.
constexpr std::string_view kRedundantScriptBracesDescription = R"(
`^` and `_` take a single token without braces, so `x^{2}` can be written `x^2`. The safe fix
deletes the two braces. Nothing is reported when unbracing would let the next character glue
onto the argument (`x^{2}-3` would still work, but `x^{2}3` would not; the rule stays on the
safe side and only unbraces before a space, a backslash, a brace, `$` and the like), or would
turn a command into a longer one (`y_{\alpha}b`). Named operators such as `\max` stay braced.
)";

constexpr std::array kRedundantScriptBracesExamples{
    RuleExample{"Redundant braces around a single-token script argument:",
                "$x^{2}$ and $y_{\\alpha}$\n"},
};

// Judges by the first byte of the token after the group. After a command only an ASCII letter is
// refused, so `y_{\alpha}2` may lose its braces while `y_{\alpha}b` would read `\alphab`. After a
// single character the byte must be in the list, so a digit, a letter, a minus sign or a non-ASCII
// character keeps the braces.
bool safe_to_unbrace(const SyntaxNode& group, bool content_is_command) {
  const std::optional<SyntaxToken> next = token_after(SyntaxElement(group));
  // With nothing after the group there is nothing to glue onto the argument.
  if (!next || next->text().empty()) return true;
  const char ch = next->text()[0];
  if (content_is_command) return !is_ascii_letter(static_cast<unsigned char>(ch));
  return std::string_view("\t\n\r #$%&[\\]^_{}~").find(ch) != std::string_view::npos;
}

// Counts decoded characters, not bytes: `é` as one code point takes two bytes in UTF-8 but counts
// as 1. The loop relies on decode_at giving a length of at least one; a zero would keep it in
// place for ever.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += unicode::decode_at(text, pos).length) {
    ++count;
  }
  return count;
}

class RedundantScriptBraces final : public LintRule {
public:
  std::string_view id() const override { return "redundant-script-braces"; }
  Severity severity() const override { return Severity::Hint; }
  std::string_view description() const override { return kRedundantScriptBracesDescription; }
  std::span<const RuleExample> examples() const override { return kRedundantScriptBracesExamples; }
  std::span<const SyntaxKind> kinds() const override { return kRedundantScriptBracesKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& script = element.node();
    const std::optional<SyntaxNode> group = syntax::first_child_of_kind(script, SyntaxKind::GROUP);
    if (!group) return;
    std::optional<SyntaxElement> content;
    std::optional<SyntaxToken> open;
    std::optional<SyntaxToken> close;
    for (const SyntaxElement& child : group->children_with_tokens()) {
      if (child.is_token()) {
        const SyntaxKind kind = kind_of(child.token());
        if (kind == SyntaxKind::L_BRACE) {
          open = child.token();
          continue;
        }
        if (kind == SyntaxKind::R_BRACE) {
          close = child.token();
          continue;
        }
        // White space does not count as content, so `x^{ 2 }` still qualifies. The fix leaves
        // those spaces where they are.
        if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
      }
      // A second item means the braces hold an argument together, as in `x^{-\alpha}`. A comment
      // counts as an item too, because only braces and white space are passed over.
      if (content) return;
      content = child;
    }
    // An empty group has no content, and an unclosed one lacks a brace token that the fix would
    // have to delete.
    if (!content || !open || !close) return;
    if (content->is_token()) {
      if (kind_of(content->token()) != SyntaxKind::WORD ||
          char_count(content->token().text()) != 1) {
        return;
      }
      if (!safe_to_unbrace(*group, false)) return;
    } else {
      const SyntaxNode& command = content->node();
      // The command must have a single child, so one with an argument attached, such as
      // `\sqrt{2}`, keeps its braces.
      if (kind_of(command) != SyntaxKind::COMMAND || command.child_count() != 1) return;
      const std::string_view name = command_name(command);
      if (name.empty() || is_log_like_operator(name)) return;
      if (!safe_to_unbrace(*group, true)) return;
    }
    if (!in_math(context, script.offset())) return;
    Finding finding = make_finding(*this, group->offset(), group->text_range().end(),
                                   "redundant braces around a single-token script argument");
    // Two separate deletions leave the text between the braces untouched, while the finding itself
    // spans the whole group.
    finding.fix = Fix::safe({FixEdit{"", std::nullopt, open->offset(), open->text_range().end()},
                             FixEdit{"", std::nullopt, close->offset(), close->text_range().end()}},
                            "Remove redundant braces");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kRedundantScriptBracesKinds{SyntaxKind::SUBSCRIPT,
                                                          SyntaxKind::SUPERSCRIPT};
};

} // namespace

std::unique_ptr<LintRule> make_redundant_script_braces() {
  return std::make_unique<RedundantScriptBraces>();
}

} // namespace quorvel::linter::rules
