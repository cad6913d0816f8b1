#pragma once

#include "linter/finding.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::linter {

class LintContext;

// One titled example of a rule's documentation, linted live by `--explain`.
struct RuleExample {
  std::string_view title;
  std::string_view code;
};

// A file placed beside a rule's example (a package the example loads, say).
struct ExampleFile {
  std::string_view name;
  std::string_view content;
};

// Per-document state of a rule that needs to see the whole walk: made fresh for each document,
// told about every element on entering it, finished once after the walk, then dropped.
class LintVisitor {
public:
  virtual ~LintVisitor() = default;
  virtual void visit(const tree::SyntaxElement& element, const LintContext& context,
                     std::vector<Finding>& out) = 0;
  virtual void finish(const LintContext& context, std::vector<Finding>& out) = 0;
  // Whether `visit` does anything for elements of the kind. The walk makes no cursor for an
  // element that no visitor wants and no node rule lists, so a visitor that looks at a few kinds
  // says so here; the default takes every element.
  virtual bool wants(syntax::SyntaxKind /*kind*/) const { return true; }
  // Whether `visit` may do anything for this element of a wanted kind, read from its green
  // form before a cursor is made (trigger bytes of a token's text, say); the default takes it.
  virtual bool wants_element(const tree::GreenElement& /*element*/) const { return true; }
};

// A LaTeX lint rule. Rule objects carry no data and keep no state between calls, so one object
// serves every document on every thread. A rule provides at most one of the three hooks
// (`check_node` with `kinds`, `check_document`, `visitor`); the defaults do nothing.
class LintRule {
public:
  virtual ~LintRule() = default;

  virtual std::string_view id() const = 0;
  virtual Severity severity() const = 0;
  virtual bool default_enabled() const { return true; }
  // Markdown, shown by `--explain`.
  virtual std::string_view description() const = 0;
  virtual std::span<const RuleExample> examples() const { return {}; }
  virtual std::string_view example_file() const { return "example.tex"; }
  virtual std::span<const ExampleFile> auxiliary_files() const { return {}; }

  // The kinds of the elements handed to `check_node`.
  virtual std::span<const syntax::SyntaxKind> kinds() const { return {}; }
  virtual void check_node(const tree::SyntaxElement& /*element*/, const LintContext& /*context*/,
                          std::vector<Finding>& /*out*/) const {}
  // A cheap test of an element of a listed kind, on its green form and its parent's, made before
  // any cursor: false only where `check_node` would report nothing (the rule's trigger bytes
  // are not in the token's text, say). The walk makes no cursor for an element that no rule and
  // no visitor wants.
  virtual bool may_report(const tree::GreenElement& /*element*/,
                          const tree::GreenNode& /*parent*/) const {
    return true;
  }
  // Called once per document, after the walk.
  virtual void check_document(const LintContext& /*context*/, std::vector<Finding>& /*out*/) const {
  }
  virtual std::unique_ptr<LintVisitor> visitor() const { return nullptr; }

  // Whether the rule attaches fixes to its findings: such rules form the fix pass.
  virtual bool fixable() const { return false; }
};

using RuleList = std::vector<std::unique_ptr<LintRule>>;

} // namespace quorvel::linter
