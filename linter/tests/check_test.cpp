// Running an index of rules over one document: hooks, suppression, paths and order.
#include "lint_support.hpp"
#include "linter/check.hpp"
#include "linter/context.hpp"
#include "linter/suppression.hpp"
#include "syntax/latex/nodes.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using ::testing::ElementsAre;
using testing::finding_at;
using testing::parse;
using K = syntax::SyntaxKind;

// What the test rules saw, in order.
struct Journal {
  std::vector<std::string> events;
};

// A rule whose hooks are given as functions.
class ScriptedRule final : public LintRule {
public:
  using NodeHook = std::function<void(const tree::SyntaxElement&, std::vector<Finding>&)>;
  using DocumentHook = std::function<void(const LintContext&, std::vector<Finding>&)>;

  // The id is kept as a view, so its characters must outlive the rule; the tests pass string
  // literals. A null hook is skipped, and the rule offers a visitor just when a journal is given.
  // That journal is borrowed and must outlive the run.
  ScriptedRule(std::string_view id, std::vector<K> kinds, NodeHook node, DocumentHook document,
               Journal* visitor_journal = nullptr)
      : id_(id), kinds_(std::move(kinds)), node_(std::move(node)), document_(std::move(document)),
        visitor_journal_(visitor_journal) {}

  std::string_view id() const override { return id_; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return "test"; }
  std::span<const K> kinds() const override { return kinds_; }
  void check_node(const tree::SyntaxElement& element, const LintContext&,
                  std::vector<Finding>& out) const override {
    // Calling an empty std::function throws std::bad_function_call, so a rule built with a null
    // hook has to be tested first.
    if (node_) node_(element, out);
  }
  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    if (document_) document_(context, out);
  }
  std::unique_ptr<LintVisitor> visitor() const override {
    // Without a journal the rule takes part through its node and document hooks alone.
    if (!visitor_journal_) return nullptr;
    class Visitor final : public LintVisitor {
    public:
      explicit Visitor(Journal* journal) : journal_(journal) {}
      void visit(const tree::SyntaxElement& element, const LintContext&,
                 std::vector<Finding>&) override {
        // Records the kind by name, so a test can find a node or a token in the journal without
        // handling the tree.
        journal_->events.push_back(std::string(syntax::kind_name(syntax::kind_of(element))));
      }
      void finish(const LintContext&, std::vector<Finding>&) override {
        journal_->events.push_back("finish");
      }

    private:
      // Not owned. It points at a journal local to the test, which is still there after the rules
      // and their visitors are gone.
      Journal* journal_;
    };
    return std::make_unique<Visitor>(visitor_journal_);
  }

private:
  std::string_view id_;
  std::vector<K> kinds_;
  NodeHook node_;
  DocumentHook document_;
  Journal* visitor_journal_;
};

// Runs the rules over a parsed text with its default semantic model.
std::vector<Finding> run_rules(RuleList rules, std::string_view path,
                               const testing::Parsed& parsed) {
  // The root and the model are locals that last through the check, and the findings are returned
  // by value. The rules are moved in, so a test reads what its hooks saw from variables it
  // declared outside them.
  const tree::SyntaxNode root = parsed.root();
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(root);
  return check::check_with_rules(rules::build_index(std::move(rules)), path, root, model);
}

// A finding in the state in which a rule would push it. The path is cleared, so a path seen after
// a run must have been filled in by the run itself.
Finding emitted(std::string_view rule, std::size_t start, std::size_t end) {
  Finding finding = finding_at(rule, start, end);
  finding.path.clear();
  return finding;
}

// The text holds two WORD tokens, `a` and `c`; `\b` is a CONTROL_WORD, so the first rule does not
// see it. The document hook comes after both words, which gives three events in a fixed order.
TEST(Check, HooksSeeTheirElementsThenTheDocument) {
  const auto parsed = parse("a \\b{c}\n");
  Journal journal;
  // A journal of its own for the visitor keeps the test from depending on how visitor calls and
  // node hooks interleave.
  Journal visits;
  RuleList rules;
  rules.push_back(std::make_unique<ScriptedRule>(
      "node", std::vector{K::WORD},
      [&](const tree::SyntaxElement& element, std::vector<Finding>&) {
        journal.events.push_back("word " + std::string(element.token().text()));
      },
      [&](const LintContext& context, std::vector<Finding>&) {
        journal.events.push_back("document " + context.path());
      }));
  // With no kinds and null hooks, this rule can record something only through its visitor.
  rules.push_back(
      std::make_unique<ScriptedRule>("visitor", std::vector<K>{}, nullptr, nullptr, &visits));
  const auto findings = run_rules(std::move(rules), "x.tex", parsed);
  EXPECT_TRUE(findings.empty());
  EXPECT_THAT(journal.events, ElementsAre("word a", "word c", "document x.tex"));
  // The visitor sees every element, nodes and tokens, in preorder, then finishes.
  ASSERT_FALSE(visits.events.empty());
  EXPECT_EQ(visits.events.front(), "ROOT");
  EXPECT_EQ(visits.events.back(), "finish");
  // CONTROL_WORD is the token of `\b`. Finding it shows that tokens reach a visitor even though
  // its rule lists no kinds.
  EXPECT_NE(std::find(visits.events.begin(), visits.events.end(), "CONTROL_WORD"),
            visits.events.end());
}

// Adding a rule with a visitor must not change which elements the node rules get, or their order.
// The same text is therefore run twice, and the two journals are compared.
TEST(Check, NodeRulesSeeTheSameElementsWithOrWithoutVisitors) {
  // Nested groups, math, an environment and tokens at every depth.
  const auto parsed = parse("\\section{A $x^{2}$}\n\\begin{itemize}\n\\item {a {b \\c{d}}}\n"
                            "\\end{itemize}\n% c\n");
  // Each run builds its own rules and journals, because the rules are moved away by the run. Kind
  // and range are both recorded, so two groups at different places do not look alike.
  const auto run = [&](bool with_visitor) {
    Journal seen;
    Journal visits;
    RuleList rules;
    // The kinds mix nodes such as ROOT with tokens such as WORD, so a walk that lost either sort
    // would show up in the journal.
    rules.push_back(std::make_unique<ScriptedRule>(
        "node", std::vector{K::ROOT, K::COMMAND, K::WORD, K::GROUP, K::COMMENT, K::SUPERSCRIPT},
        [&](const tree::SyntaxElement& element, std::vector<Finding>&) {
          const auto range = element.text_range();
          seen.events.push_back(fmt::format("{}@{}..{}",
                                            syntax::kind_name(syntax::kind_of(element)),
                                            range.start(), range.end()));
        },
        nullptr));
    if (with_visitor) {
      rules.push_back(
          std::make_unique<ScriptedRule>("visitor", std::vector<K>{}, nullptr, nullptr, &visits));
    }
    run_rules(std::move(rules), "n.tex", parsed);
    return seen.events;
  };
  const std::vector<std::string> plain = run(false);
  // Comparing the vectors checks the order as well as the content.
  EXPECT_EQ(plain, run(true));
  // Guards against two empty or nearly empty journals comparing equal.
  ASSERT_GT(plain.size(), 10u);
  // A search with rfind from position 0 tests for a prefix: the root comes first and starts at 0,
  // while its end is left open.
  EXPECT_EQ(plain.front().rfind("ROOT@0..", 0), 0u);
}

// The label is defined once and referred to once. `\ref` adds nothing to the labels, or `sec:a`
// would appear twice.
TEST(Check, HooksReadTheDocumentsSemanticModel) {
  const auto parsed = parse("\\section{A}\\label{sec:a} see \\ref{sec:a} and \\cite{k}\n");
  std::vector<std::string> seen;
  RuleList rules;
  rules.push_back(std::make_unique<ScriptedRule>(
      "doc", std::vector<K>{}, nullptr, [&](const LintContext& context, std::vector<Finding>&) {
        // Labels are pushed before citations, so the expected order comes from these two loops and
        // not from the positions in the text.
        for (const auto& label : context.semantic().labels)
          seen.push_back(label.key.str());
        for (const auto& citation : context.semantic().citations) {
          seen.push_back(citation.key.str());
        }
      }));
  run_rules(std::move(rules), "s.tex", parsed);
  EXPECT_THAT(seen, ElementsAre("sec:a", "k"));
}

// An empty text has no words to visit, yet a rule that works on the whole document must still get
// its one call.
TEST(Check, DocumentHooksRunWithoutAWalkOnAnEmptyDocument) {
  const auto parsed = parse("");
  int calls = 0;
  RuleList rules;
  rules.push_back(
      std::make_unique<ScriptedRule>("doc", std::vector<K>{}, nullptr,
                                     [&](const LintContext&, std::vector<Finding>&) { ++calls; }));
  EXPECT_TRUE(run_rules(std::move(rules), "e.tex", parsed).empty());
  EXPECT_EQ(calls, 1);
}

// Findings are ordered by start, then end, then rule name. So 9..12 precedes 11..12, which
// precedes 11..14, and of the two at 11..14 `dash-length` comes before `ellipsis` although it was
// pushed later. The document finding at 5..6 comes first even though its hook runs last.
TEST(Check, FindingsComeSortedWithThePathStamped) {
  const auto parsed = parse("0123456789 abcdef\n");
  RuleList rules;
  rules.push_back(std::make_unique<ScriptedRule>(
      "node", std::vector{K::WORD},
      [](const tree::SyntaxElement& element, std::vector<Finding>& out) {
        // The text has two words and the hook runs for both; the test on the word makes it push
        // its findings once.
        if (element.token().text() == "abcdef") {
          out.push_back(emitted("ellipsis", 11, 14));
          out.push_back(emitted("dash-length", 11, 14));
          out.push_back(emitted("node", 9, 12));
        }
      },
      [](const LintContext&, std::vector<Finding>& out) {
        out.push_back(emitted("document", 5, 6));
        out.push_back(emitted("document", 11, 12));
      }));
  const auto findings = run_rules(std::move(rules), "p.tex", parsed);
  std::vector<std::string> order;
  for (const Finding& finding : findings) {
    EXPECT_EQ(finding.path, "p.tex");
    order.push_back(fmt::format("{}@{}..{}", finding.rule, finding.start, finding.end));
  }
  EXPECT_THAT(order, ElementsAre("document@5..6", "node@9..12", "document@11..12",
                                 "dash-length@11..14", "ellipsis@11..14"));
}

// A lint region covers every rule, a rule region just the rule it is filed under. Both ends count
// as inside: with 10..20, the finding 10..20 and the empty one at 20..20 are suppressed, but
// 10..21 is not. For `ellipsis`, 40..50 touches both of its regions and lies in neither.
TEST(Check, SuppressedRangesDropFindingsThatLieWhollyInside) {
  directives::Directives directives;
  directives.lint_regions = {tree::TextRange(10, 20)};
  directives.rule_regions["ellipsis"] = {tree::TextRange(30, 40), tree::TextRange(50, 60)};
  const LintSuppressions suppressions = LintSuppressions::from_directives(directives);
  const struct {
    std::string_view rule;
    std::size_t start, end;
    bool suppressed;
  } cases[] = {
      {"any", 10, 20, true},       {"any", 12, 15, true},          {"any", 10, 21, false},
      {"any", 9, 12, false},       {"ellipsis", 30, 40, true},     {"ellipsis", 55, 55, true},
      {"ellipsis", 39, 41, false}, {"dash-length", 30, 40, false}, {"ellipsis", 40, 50, false},
      {"any", 20, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}..{}", c.rule, c.start, c.end));
    EXPECT_EQ(suppressions.is_suppressed(c.rule, c.start, c.end), c.suppressed);
  }

  std::vector<Finding> findings = {
      finding_at("ellipsis", 12, 13), finding_at("inert-suppression", 12, 13),
      finding_at("deprecated-suppression-syntax", 14, 15), finding_at("ellipsis", 21, 22)};
  // The first two findings share the range 12..13 inside the lint region, but only `ellipsis` is
  // dropped: findings about the directives themselves survive suppression. The last one, at
  // 21..22, is outside the region. The kept findings stay in their order.
  check::retain_unsuppressed(findings, suppressions);
  std::vector<std::string_view> kept;
  for (const Finding& finding : findings)
    kept.push_back(finding.rule);
  EXPECT_THAT(kept, ElementsAre("inert-suppression", "deprecated-suppression-syntax", "ellipsis"));
}

// The directives switch off one rule between `a` and `c`, so `b` loses `ellipsis` and keeps
// `dash-length`. The words inside the directive comments are not WORD tokens and yield no
// findings.
TEST(Check, DirectivesOfTheDocumentSuppressFindings) {
  const std::string text = "a\n% quorvel-lint off ellipsis\nb\n% quorvel-lint on ellipsis\nc\n";
  const auto parsed = parse(text);
  RuleList rules;
  rules.push_back(std::make_unique<ScriptedRule>(
      "node", std::vector{K::WORD},
      [](const tree::SyntaxElement& element, std::vector<Finding>& out) {
        const auto range = element.text_range();
        out.push_back(emitted("ellipsis", range.start(), range.end()));
        out.push_back(emitted("dash-length", range.start(), range.end()));
      },
      nullptr));
  const auto findings = run_rules(std::move(rules), "d.tex", parsed);
  std::vector<std::string> seen;
  for (const Finding& finding : findings) {
    // Each word is one letter long, so the single byte at the start of the finding names it.
    seen.push_back(fmt::format("{} {}", finding.rule, text.substr(finding.start, 1)));
  }
  EXPECT_THAT(seen, ElementsAre("dash-length a", "ellipsis a", "dash-length b", "dash-length c",
                                "ellipsis c"));
}

} // namespace
} // namespace quorvel::linter
