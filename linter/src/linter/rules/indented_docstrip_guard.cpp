// indented-docstrip-guard: a docstrip guard that does not start its line.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Looks at comment tokens in `.dtx` files whose text opens with `%<` and has a `>`, and reports
// those that only spaces or tabs separate from the start of their line. The position is judged
// from the two tokens before the comment, not from a column count.
constexpr std::string_view kIndentedDocstripGuardDescription = R"(
In a documented source (`.dtx`), reports a complete `%<...>` guard preceded by spaces or tabs on
its line. docstrip recognises guards only in column zero, so the indented line is an ordinary
comment and selects or delimits nothing. There is no fix, because activating a guard can change
the generated files.
)";

constexpr std::array kIndentedDocstripGuardExamples{
    RuleExample{"A docstrip guard indented by one space:",
                " %<*package>\n\\ProvidesPackage{example}\n %</package>\n"},
};

// True for an empty text as well, since nothing is found that is not a space or tab.
bool only_spaces_and_tabs(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

class IndentedDocstripGuard final : public LintRule {
public:
  std::string_view id() const override { return "indented-docstrip-guard"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kIndentedDocstripGuardDescription; }
  std::span<const RuleExample> examples() const override { return kIndentedDocstripGuardExamples; }
  std::string_view example_file() const override { return "example.dtx"; }
  std::span<const SyntaxKind> kinds() const override { return kIndentedDocstripGuardKinds; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& comment = element.token();
    const std::string_view t = comment.text();
    // The first `>` closes the guard, and without one the comment is not a complete guard. For `
    // %<*package>` the comment starts at offset 1 and `e` is 10, so the finding covers 1 to 12;
    // text after the `>` stays outside it.
    const std::size_t e = t.find('>');
    if (e == std::string_view::npos || !t.starts_with("%<")) return;
    if (!has_dtx_extension(context.path())) return;
    const std::optional<SyntaxToken> space = comment.prev_token();
    // Without whitespace in front, the guard either starts its line, where it works, or directly
    // follows other text.
    if (!space || kind_of(*space) != SyntaxKind::WHITESPACE ||
        !only_spaces_and_tabs(space->text())) {
      return;
    }
    const std::optional<SyntaxToken> before = space->prev_token();
    // No token before the whitespace means the first line of the file, which still counts as a
    // line start. Anything but a newline there makes this a comment at the end of a line with
    // content, which is not reported.
    if (before && kind_of(*before) != SyntaxKind::NEWLINE) return;
    out.push_back(make_finding(*this, comment.offset(), comment.offset() + e + 1,
                               "docstrip guards are recognized only at column zero"));
  }

private:
  static constexpr std::array kIndentedDocstripGuardKinds{SyntaxKind::COMMENT};
};

} // namespace

std::unique_ptr<LintRule> make_indented_docstrip_guard() {
  return std::make_unique<IndentedDocstripGuard>();
}

} // namespace quorvel::linter::rules
