// obsolete-environment: `eqnarray`, superseded by `amsmath`'s `align`.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace quorvel::linter::rules {

namespace {

// Flags environments named `eqnarray` or `eqnarray*` and, under stricter conditions, attaches a
// fix that renames both ends. check_node reads the name from the begin node and leaves early for
// other environments. For the two names it makes a finding regardless; the fix joins it only when
// the end matches, rows_fit_align accepts the body and provides_align accepts the file. The rule
// object keeps no state, so one environment's result does not depend on another's.
constexpr std::string_view kObsoleteEnvironmentDescription = R"(
Reports math environments that the community has superseded and names the replacement. The
canonical case is `eqnarray` (and `eqnarray*`), whose spacing around the relation is too wide
and whose numbers can overprint the equation; `amsmath`'s `align` replaces it. The safe fix
renames the `\begin` and `\end` pair in place and leaves the body untouched. It is withheld
unless the file provides `align`: it loads `amsmath` or a package or class that loads it
(`mathtools`, `empheq`, the AMS classes), or defines the environment itself. Elsewhere the
renamed environment would be undefined. It is also withheld when a row has two alignment tabs
(`a &=& b`): `align` pairs its columns right-left, so the third cell would move to a second
pair at the far side of the line.
)";

// This sample is reported without a fix: its row holds two alignment tabs, and it neither loads
// nor defines `align`.
constexpr std::array kObsoleteEnvironmentExamples{
    RuleExample{"The superseded `eqnarray` environment:",
                "\\begin{eqnarray}\n  a &=& b\n\\end{eqnarray}\n"},
};

// Packages and classes that load `amsmath`, which defines `align`.
constexpr std::array<std::string_view, 6> kAlignProviders = {
    "amsmath", "mathtools", "empheq", "amsart", "amsbook", "amsproc",
};

// Whether `align` exists in the file: a package or class of it provides the environment, or the
// file defines it. A chapter that relies on its main document's packages does not qualify.
bool provides_align(const LintContext& context) {
  // The file's own definition is asked for first, because it settles the answer without a walk
  // over the package edges.
  if (document_defines_environment(context, "align")) return true;
  for (const project::package::PackageEdge& edge :
       project::package::edge_iter(context.root(), std::nullopt)) {
    // An edge without a target has no name to compare, so it can neither prove nor rule out
    // `align`.
    if (!edge.target) continue;
    // The provider table holds bare names, so the stem of the target is compared and not the whole
    // target. The match is exact and case-sensitive.
    const std::optional<std::string_view> stem = project::paths::stem(*edge.target);
    if (stem &&
        std::find(kAlignProviders.begin(), kAlignProviders.end(), *stem) != kAlignProviders.end()) {
      return true;
    }
  }
  return false;
}

// Whether no row of the body has more than one alignment tab of its own: `eqnarray`'s three
// columns (right, centre, left) keep their places in `align`'s first right-left pair only when
// the third is not used. Tabs inside groups and nested environments belong to those.
bool rows_fit_align(const SyntaxNode& environment) {
  // Paragraph and math nodes are opened one level and their children joined into a single list, so
  // a row that runs across two such nodes is still counted as one row. Other nodes stay whole,
  // which hides their inner tabs from the count below.
  std::vector<SyntaxElement> items;
  for (const SyntaxElement& child : environment.children_with_tokens()) {
    if (child.is_node() &&
        (is_node_of(child, SyntaxKind::PARAGRAPH) || is_node_of(child, SyntaxKind::MATH))) {
      for (const SyntaxElement& inner : child.node().children_with_tokens())
        items.push_back(inner);
      continue;
    }
    items.push_back(child);
  }
  int tabs = 0;
  for (const SyntaxElement& item : items) {
    if (is_token_of(item, SyntaxKind::AMPERSAND)) {
      if (++tabs > 1) return false;
    } else if (is_node_of(item, SyntaxKind::LINE_BREAK)) {
      tabs = 0;
    }
  }
  return true;
}

class ObsoleteEnvironment final : public LintRule {
public:
  std::string_view id() const override { return "obsolete-environment"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kObsoleteEnvironmentDescription; }
  std::span<const RuleExample> examples() const override { return kObsoleteEnvironmentExamples; }
  std::span<const SyntaxKind> kinds() const override { return kObsoleteEnvironmentKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& environment = element.node();
    const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
    if (!begin) return;
    const std::optional<std::string> name = syntax::Begin::name(*begin);
    if (!name) return;
    // Stays empty for other names, and the empty value is what ends the check. The starred form
    // maps to the starred replacement, so unnumbered equations stay unnumbered.
    std::string_view replacement;
    if (*name == "eqnarray") replacement = "align";
    if (*name == "eqnarray*") replacement = "align*";
    if (replacement.empty()) return;
    const std::optional<SyntaxNode> name_group = syntax::name_group_of(*begin);
    // Marks the name group where there is one, otherwise the whole begin node, so the finding has
    // a range even when the group is not found.
    const tree::TextRange range = name_group ? name_group->text_range() : begin->text_range();
    const std::string r(replacement);
    Finding finding = make_finding(*this, range.start(), range.end(),
                                   "`" + *name + "` is obsolete; use `" + r + "`");
    const std::optional<SyntaxNode> end = syntax::first_end(environment);
    if (end) {
      const std::optional<std::string> end_name = syntax::Begin::name_group_text(*end);
      const std::optional<tree::TextRange> begin_inner = syntax::Begin::name_range(*begin);
      const std::optional<tree::TextRange> end_inner = syntax::Begin::name_range(*end);
      // An empty end_name compares unequal to the name, so a missing or different end name
      // (`\begin{eqnarray}` closed by `\end{eqnarray*}`) leaves the finding without a fix.
      // provides_align stands last because it may walk the package edges.
      if (end_name == *name && begin_inner && end_inner && rows_fit_align(environment) &&
          provides_align(context)) {
        // Both edits belong to one fix, since renaming a single end would leave a mismatched pair.
        // The ranges cover the names alone, so the braces stay: `\begin{eqnarray}` becomes
        // `\begin{align}`.
        finding.fix = Fix::safe({FixEdit{r, std::nullopt, begin_inner->start(), begin_inner->end()},
                                 FixEdit{r, std::nullopt, end_inner->start(), end_inner->end()}},
                                "Replace `" + *name + "` with `" + r + "`");
      }
    }
    out.push_back(std::move(finding));
  }

private:
  // kinds() returns a span, which does not own its elements, so this array needs static storage.
  static constexpr std::array kObsoleteEnvironmentKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_obsolete_environment() {
  return std::make_unique<ObsoleteEnvironment>();
}

} // namespace quorvel::linter::rules
