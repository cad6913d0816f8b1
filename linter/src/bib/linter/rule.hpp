#pragma once

#include "bib/linter/suppression.hpp"
#include "bib/semantic/field_db.hpp"
#include "bib/semantic/model.hpp"
#include "linter/finding.hpp"
#include "linter/rule.hpp"
#include "syntax/bibtex/kind.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The interface of the BibTeX lint rules and what every hook of them reads about one file.
namespace quorvel::bib::linter {

using ::quorvel::linter::Finding;
using ::quorvel::linter::Fix;
using ::quorvel::linter::RuleExample;
using ::quorvel::linter::Severity;

struct BibLintContext {
  std::string_view path;
  tree::SyntaxNode root;
  const semantic::Model& model;
  const BibFieldDb& fields;
  const LintSuppressions& suppressions;
};

// A BibTeX lint rule. Rules carry no data and keep no state, so one object of each serves every
// file on every thread. `check_node` sees the nodes and tokens of the kinds the rule lists, in
// preorder; `check_file` runs once after the walk.
class BibLintRule {
public:
  virtual ~BibLintRule() = default;

  virtual std::string_view id() const = 0;
  virtual Severity severity() const = 0;
  virtual bool default_enabled() const { return true; }
  // Markdown, shown by `--explain`.
  virtual std::string_view description() const = 0;
  virtual std::span<const RuleExample> examples() const { return {}; }

  virtual std::span<const SyntaxKind> kinds() const { return {}; }
  virtual void check_node(const tree::SyntaxElement& /*element*/, const BibLintContext& /*context*/,
                          std::vector<Finding>& /*out*/) const {}
  virtual void check_file(const BibLintContext& /*context*/, std::vector<Finding>& /*out*/) const {}
};

using BibRuleList = std::vector<std::unique_ptr<BibLintRule>>;

} // namespace quorvel::bib::linter
