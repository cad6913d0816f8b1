/*
 * Derives from a decoded configuration the lists and tables that a run works with, each returned
 * as a value of its own.
 */
#include "config/config.hpp"

#include "declarations/from_config.hpp"

namespace quorvel::config {

std::vector<std::string> Config::exclude_patterns(const std::vector<std::string>& extra) const {
  // `exclude = []` counts as set, so it removes the built-in pattern as well.
  std::vector<std::string> patterns =
      exclude ? *exclude : std::vector<std::string>{std::string(kDefaultExclude)};
  patterns.insert(patterns.end(), extend_exclude.begin(), extend_exclude.end());
  patterns.insert(patterns.end(), extra.begin(), extra.end());
  return patterns;
}

DeclarationTables Config::declaration_tables() const {
  return DeclarationTables{commands, environments};
}

declarations::ResolvedDeclarations Config::resolved_declarations() const {
  auto resolved = declarations::from_config(commands, environments);
  // The error is dropped here; `check_config` runs the same resolver and reports it.
  if (!resolved) return {};
  return std::move(*resolved);
}

} // namespace quorvel::config
