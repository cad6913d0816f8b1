// obsolete-environment: `eqnarray`, superseded by `amsmath`'s `align`.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kObsoleteEnvironmentDescription = R"(
Reports math environments that the community has superseded and names the replacement. The
canonical case is `eqnarray` (and `eqnarray*`), whose spacing around the relation is too wide
and whose numbers can overprint the equation; `amsmath`'s `align` replaces it. The safe fix
renames the `\begin` and `\end` pair in place and leaves the body untouched.
)";

constexpr std::array kObsoleteEnvironmentExamples{
    RuleExample{"The superseded `eqnarray` environment:",
                "\\begin{eqnarray}\n  a &=& b\n\\end{eqnarray}\n"},
};

class ObsoleteEnvironment final : public LintRule {
public:
  std::string_view id() const override { return "obsolete-environment"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kObsoleteEnvironmentDescription; }
  std::span<const RuleExample> examples() const override { return kObsoleteEnvironmentExamples; }
  std::span<const SyntaxKind> kinds() const override { return kObsoleteEnvironmentKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& environment = element.node();
    const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
    if (!begin) return;
    const std::optional<std::string> name = syntax::Begin::name(*begin);
    if (!name) return;
    std::string_view replacement;
    if (*name == "eqnarray") replacement = "align";
    if (*name == "eqnarray*") replacement = "align*";
    if (replacement.empty()) return;
    const std::optional<SyntaxNode> name_group = syntax::name_group_of(*begin);
    const tree::TextRange range = name_group ? name_group->text_range() : begin->text_range();
    const std::string r(replacement);
    Finding finding = make_finding(*this, range.start(), range.end(),
                                   "`" + *name + "` is obsolete; use `" + r + "`");
    const std::optional<SyntaxNode> end = syntax::first_end(environment);
    if (end) {
      const std::optional<std::string> end_name = syntax::Begin::name_group_text(*end);
      const std::optional<tree::TextRange> begin_inner = syntax::Begin::name_range(*begin);
      const std::optional<tree::TextRange> end_inner = syntax::Begin::name_range(*end);
      if (end_name == *name && begin_inner && end_inner) {
        finding.fix = Fix::safe({FixEdit{r, std::nullopt, begin_inner->start(), begin_inner->end()},
                                 FixEdit{r, std::nullopt, end_inner->start(), end_inner->end()}},
                                "Replace `" + *name + "` with `" + r + "`");
      }
    }
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kObsoleteEnvironmentKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_obsolete_environment() {
  return std::make_unique<ObsoleteEnvironment>();
}

} // namespace quorvel::linter::rules
