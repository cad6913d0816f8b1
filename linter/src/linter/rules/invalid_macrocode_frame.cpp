// invalid-macrocode-frame: a `macrocode` closing line that the doc package does not recognise.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Checks what stands between the documentation margin and the `\end` of a `macrocode` environment
// in a `.dtx` file. The check works on siblings in the tree: the element just before the END node
// must be either the margin itself or whitespace that follows a margin. From these two cases it
// derives one byte range, which serves both as the place of the finding and as the text the fix
// replaces.
constexpr std::string_view kInvalidMacrocodeFrameDescription = R"(
In a `.dtx` file, reports a `macrocode` or `macrocode*` closing line unless exactly four spaces
separate its column-one `%` from `\end{...}`. The `doc` package scans for that literal
delimiter, so a near match does not close the code block although it parses as an ordinary
environment. The safe fix replaces only the malformed horizontal space with four spaces.
)";

constexpr std::array kInvalidMacrocodeFrameExamples{
    RuleExample{"A `macrocode` closer with only three spaces after `%`:",
                "%    \\begin{macrocode}\n\\def\\example{value}\n%   \\end{macrocode}\n"},
};

class InvalidMacrocodeFrame final : public LintRule {
public:
  std::string_view id() const override { return "invalid-macrocode-frame"; }
  Severity severity() const override { return Severity::Error; }
  std::string_view description() const override { return kInvalidMacrocodeFrameDescription; }
  std::span<const RuleExample> examples() const override { return kInvalidMacrocodeFrameExamples; }
  std::string_view example_file() const override { return "example.dtx"; }
  std::span<const SyntaxKind> kinds() const override { return kInvalidMacrocodeFrameKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node() || !has_dtx_extension(context.path())) return;
    const SyntaxNode& environment = element.node();
    const std::optional<std::string> name = syntax::Environment::name(environment);
    if (!name || (*name != "macrocode" && *name != "macrocode*")) return;
    // An environment without an `\end` has no closing line to judge.
    const std::optional<SyntaxNode> end = syntax::first_end(environment);
    if (!end) return;
    const std::optional<SyntaxElement> before = end->prev_sibling_or_token();
    if (!before || !before->is_token()) return;
    const SyntaxToken& token = before->token();
    // Starts as an empty range at the `\end`. It stays empty for `%\end{macrocode}`, where the
    // margin directly precedes the `\end`, so the fix then purely inserts four spaces.
    tree::TextRange bad = tree::TextRange::empty_at(end->offset());
    if (kind_of(token) == SyntaxKind::WHITESPACE) {
      const std::optional<SyntaxElement> margin = before->prev_sibling_or_token();
      // Whitespace without a margin before it is the indentation of a line that has no column-one
      // `%`; replacing it would not produce the frame.
      if (!margin || !is_token_of(*margin, SyntaxKind::DOC_MARGIN)) return;
      // Compares the exact text, so a tab or a different number of spaces is reported. It is also
      // the text the fix writes, so a repaired line passes on the next run.
      if (token.text() == "    ") return;
      bad = token.text_range();
    } else if (kind_of(token) != SyntaxKind::DOC_MARGIN) {
      return;
    }
    Finding finding =
        make_finding(*this, bad.start(), bad.end(),
                     "`macrocode` closing frame requires exactly four spaces after `%`");
    // With three spaces after the `%`, the range is 3 bytes long and is replaced by 4 spaces; the
    // `%` and the `\end{...}` are not touched.
    finding.fix = Fix::replace(bad.start(), bad.end(), "    ",
                               "Use four spaces in the `macrocode` closing frame");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kInvalidMacrocodeFrameKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_invalid_macrocode_frame() {
  return std::make_unique<InvalidMacrocodeFrame>();
}

} // namespace quorvel::linter::rules
