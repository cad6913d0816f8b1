/*
 * Drives one lint run over a document. Visitors are created first, and whether there are some
 * decides which walk is used; both walks feed node rules through the same dispatch by element
 * kind. Document hooks run after the walk and append to the same list of findings, so suppression,
 * path stamping and sorting happen once at the end for everything. The rule index is only read,
 * while state gathered during a walk belongs in the visitors made for that run.
 */
#include "linter/check.hpp"

#include "linter/element_walk.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

namespace quorvel::linter::check {

namespace {

// The suppression rules speak about directives, so no directive may silence them.
bool is_suppression_rule(std::string_view rule) {
  return rule == "inert-suppression" || rule == "deprecated-suppression-syntax";
}

void call_node_rules(const rules::RuleIndex& index, const tree::SyntaxElement& element,
                     const LintContext& context, std::vector<Finding>& out) {
  const std::size_t kind = element.raw_kind();
  // `by_kind` is indexed by raw kind and may be shorter than the range of kinds, so a kind past
  // its end simply has no rules.
  if (kind >= index.by_kind.size()) return;
  for (std::uint32_t position : index.by_kind[kind]) {
    index.rules[position]->check_node(element, context, out);
  }
}

// Hands the walk's current element to the node rules of its kind and to the visitors that want
// it. Each first reads the green element; the cursor is made once, for the first that wants it.
void visit_element(const rules::RuleIndex& index, ElementWalk& walk,
                   std::span<LintVisitor* const> visitors, const LintContext& context,
                   std::vector<Finding>& out) {
  const std::size_t kind = walk.raw_kind();
  const tree::GreenElement& green = walk.green();
  // Stays empty until a rule or visitor passes its cheap green-tree test, then is shared by the
  // remaining ones, so an element nobody wants costs no cursor.
  std::optional<tree::SyntaxElement> cursor;
  if (kind < index.by_kind.size()) {
    for (std::uint32_t position : index.by_kind[kind]) {
      const LintRule& rule = *index.rules[position];
      if (!rule.may_report(green, walk.parent_green())) continue;
      if (!cursor) cursor.emplace(walk.cursor());
      rule.check_node(*cursor, context, out);
    }
  }
  for (LintVisitor* visitor : visitors) {
    if (!visitor->wants_element(green)) continue;
    if (!cursor) cursor.emplace(walk.cursor());
    visitor->visit(*cursor, context, out);
  }
}

// With visitors, every element that a visitor wants or a node rule lists is handed over, in
// preorder from the root.
void walk_with_visitors(const rules::RuleIndex& index, const LintContext& context,
                        std::vector<std::unique_ptr<LintVisitor>>& visitors,
                        std::vector<Finding>& out) {
  // Which visitors want each kind, decided once per document.
  std::vector<std::vector<LintVisitor*>> by_kind(syntax::kKindCount);
  // Asking `wants` once per kind here replaces a call per visitor for every element of the walk.
  // Visitors keep their index order within each list.
  for (std::size_t kind = 0; kind < by_kind.size(); ++kind) {
    for (const auto& visitor : visitors) {
      if (visitor->wants(static_cast<syntax::SyntaxKind>(kind)))
        by_kind[kind].push_back(visitor.get());
    }
  }
  const tree::SyntaxNode& root = context.root();
  // The root is handled apart from the walk. Neither `may_report` nor `wants_element` is asked for
  // it, so `check_node` and `visit` must not assume that those filters have run.
  call_node_rules(index, root, context, out);
  if (root.raw_kind() < by_kind.size()) {
    for (LintVisitor* visitor : by_kind[root.raw_kind()])
      visitor->visit(root, context, out);
  }
  ElementWalk walk(root);
  while (walk.next()) {
    const std::size_t kind = walk.raw_kind();
    if (kind >= by_kind.size()) continue;
    const bool node_rules = kind < index.by_kind.size() && !index.by_kind[kind].empty();
    // Most of the saving is here: a kind with neither a node rule nor a visitor is passed over
    // without any further look at the element.
    if (!node_rules && by_kind[kind].empty()) continue;
    visit_element(index, walk, by_kind[kind], context, out);
  }
  // Runs after the last element, so a visitor can report what only the complete walk reveals.
  for (const auto& visitor : visitors)
    visitor->finish(context, out);
}

// Without visitors only the elements of the kinds that rules list are handed over.
void walk_node_rules(const rules::RuleIndex& index, const LintContext& context,
                     std::vector<Finding>& out) {
  const tree::SyntaxNode& root = context.root();
  call_node_rules(index, root, context, out);
  ElementWalk walk(root);
  while (walk.next()) {
    const std::size_t kind = walk.raw_kind();
    if (kind >= index.by_kind.size() || index.by_kind[kind].empty()) continue;
    // The empty visitor list leaves only the node rules of this kind to run.
    visit_element(index, walk, {}, context, out);
  }
}

} // namespace

bool finding_before(const Finding& a, const Finding& b) {
  // Ties fall through to the next key: (5, 9, `b`), (5, 7, `z`) and (5, 9, `a`) sort as `z`, `a`,
  // `b`. The path is not compared, so this order suits findings of a single document.
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.rule < b.rule;
}

void retain_unsuppressed(std::vector<Finding>& findings, const LintSuppressions& suppressions) {
  std::erase_if(findings, [&](const Finding& finding) {
    // The rule test comes first, so a file-wide directive cannot hide a finding about a directive.
    return !is_suppression_rule(finding.rule) &&
           suppressions.is_suppressed(finding.rule, finding.start, finding.end);
  });
}

std::vector<Finding> check_with_rules(const rules::RuleIndex& index, std::string_view path,
                                      const tree::SyntaxNode& root,
                                      const semantic::SemanticModel& model, ProjectInputs project,
                                      std::optional<std::string_view> text,
                                      semantic::define::TextFacts* facts) {
  const LintContext context(path, root, model, project, text, facts);
  std::vector<Finding> findings;

  std::vector<std::unique_ptr<LintVisitor>> visitors;
  for (const auto& rule : index.rules) {
    // A rule without a visitor returns null and is left out. Fresh visitors per call keep one
    // document's state out of the next.
    if (auto visitor = rule->visitor()) visitors.push_back(std::move(visitor));
  }
  // The visitor walk also runs the node rules, so exactly one branch may be taken or they would
  // report twice. With neither visitors nor node rules the tree is not walked at all.
  if (!visitors.empty()) {
    walk_with_visitors(index, context, visitors, findings);
  } else if (index.has_node_rules) {
    walk_node_rules(index, context, findings);
  }
  for (const auto& rule : index.rules)
    rule->check_document(context, findings);

  // With no findings there is nothing to filter, so the suppression ranges are not even built.
  if (!findings.empty()) {
    retain_unsuppressed(findings, LintSuppressions::from_directives(context.directives()));
    // Stamped after filtering, so dropped findings cost no path assignment.
    for (Finding& finding : findings)
      finding.path = context.path();
    // Stability matters for findings equal in start, end and rule: they stay in the order in which
    // they were reported.
    std::stable_sort(findings.begin(), findings.end(), finding_before);
  }
  return findings;
}

std::vector<Finding> check(std::string_view path, const tree::SyntaxNode& root,
                           const semantic::SemanticModel& model, ProjectInputs project,
                           std::optional<std::string_view> text,
                           semantic::define::TextFacts* facts) {
  return check_with_rules(rules::main_index(), path, root, model, project, text, facts);
}

} // namespace quorvel::linter::check
