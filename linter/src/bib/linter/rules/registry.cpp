/*
 * Creates the BibTeX rules from a table of factories, checks them against the shared rule table,
 * and indexes them by the syntax kinds they ask for. The index is built once and shared; `explain`
 * searches its rules for an id and passes the rule's texts on for rendering. Examples are linted
 * by `run_example`, which parses the text and builds a semantic model before running the check.
 */
#include "bib/linter/rules/registry.hpp"

#include "base/internal_error.hpp"
#include "bib/linter/check.hpp"
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/parse.hpp"
#include "linter/bib_rule_table.hpp"
#include "linter/explain.hpp"

#include <array>

namespace quorvel::bib::linter::rules {

namespace {

using Factory = std::unique_ptr<BibLintRule> (*)();

// In the order of the shared table of BibTeX ids, which the rule selection lists.
constexpr std::array<Factory, 11> kFactories{
    make_duplicate_key,     make_deprecated_suppression_syntax,
    make_inert_suppression, make_missing_required_field,
    make_unknown_field,     make_empty_field,
    make_duplicate_field,   make_unused_string,
    make_undefined_string,  make_title_capitalization,
    make_encoding_hints,
};

constexpr std::string_view kExampleFile = "references.bib";

} // namespace

BibRuleList all() {
  const auto table = ::quorvel::linter::rules::bib_rule_table();
  // The loop below reads `table[i]` for each factory, so the sizes must agree first.
  if (table.size() != kFactories.size()) {
    base::internal_error("the BibTeX rule table and the BibTeX rules differ in number");
  }
  BibRuleList rules;
  rules.reserve(kFactories.size());
  for (std::size_t i = 0; i < kFactories.size(); ++i) {
    rules.push_back(kFactories[i]());
    if (rules.back()->id() != table[i].id) {
      base::internal_error("the BibTeX rules are not in the order of the BibTeX rule table");
    }
  }
  return rules;
}

const BibRuleIndex& index() {
  // A local static is initialised once even when several threads make the first call; later calls
  // return the same object.
  static const BibRuleIndex built = [] {
    BibRuleIndex index;
    index.rules = all();
    for (std::size_t i = 0; i < index.rules.size(); ++i) {
      for (const SyntaxKind kind : index.rules[i]->kinds()) {
        // Positions are added in rising order, so the rules for a kind stand in registry order.
        index.by_kind[to_raw(kind)].push_back(static_cast<std::uint32_t>(i));
        index.has_node_rules = true;
      }
    }
    return index;
  }();
  return built;
}

std::vector<Finding> run_example(std::string_view text) {
  const Parse parse = bib::parse(text);
  const tree::SyntaxNode root = parse.syntax();
  return check::check(kExampleFile, root, semantic::Model::build(root));
}

std::optional<std::string> explain(std::string_view id) {
  for (const auto& rule : index().rules) {
    if (rule->id() != id) continue;
    ::quorvel::linter::rules::RuleDocumentation doc;
    doc.id = rule->id();
    doc.description = rule->description();
    doc.default_enabled = rule->default_enabled();
    doc.examples = rule->examples();
    doc.example_file = kExampleFile;
    doc.fence_language = "bib";
    // The renderer gets the function, not finished findings, and so can lint the examples itself.
    doc.runner = run_example;
    return ::quorvel::linter::rules::render_explanation(doc);
  }
  return std::nullopt;
}

} // namespace quorvel::bib::linter::rules
