#pragma once

#include "linter/rule.hpp"

#include <memory>
#include <span>
#include <string_view>

namespace quorvel::linter::rules {

// Which hook a rule provides.
enum class Hook : std::uint8_t { Node = 0, Document = 1, Visitor = 2 };

// One row of the registry: what every LaTeX rule is, fixed before its code exists. `make` builds
// the rule and is empty until the rule is written; the registry then stands in a rule that
// reports nothing but keeps the id, severity, default and fixability, so that selection,
// documentation and the fix pass see all 34 rules from the start.
struct RegistryEntry {
  std::string_view id;
  Severity severity;
  bool default_enabled;
  Hook hook;
  std::span<const syntax::SyntaxKind> kinds;
  std::string_view example_file;
  bool fixable;
  std::unique_ptr<LintRule> (*make)();
};

// The 34 rows in registry order.
std::span<const RegistryEntry> registry_table();

} // namespace quorvel::linter::rules
