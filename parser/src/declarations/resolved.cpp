/*
 * Looks up `like` targets, compares two sets of declarations and splits a set into the half for
 * parsing and the half for the semantic model. Each half is a copy with the other half empty, so
 * comparing two halves ignores changes that do not concern their user.
 */
#include "declarations/resolved.hpp"

namespace quorvel::declarations {

std::optional<std::string_view> ResolvedDeclarations::like_target(std::string_view command) const {
  auto it = like_targets.find(command);
  if (it == like_targets.end()) return std::nullopt;
  return it->second.view();
}

bool operator==(const ResolvedDeclarations& a, const ResolvedDeclarations& b) {
  const semantic::SignatureDb& x = a.signatures;
  const semantic::SignatureDb& y = b.signatures;
  // A map that is not compared here can change without the declarations counting as different.
  return a.like_targets == b.like_targets && x.commands() == y.commands() &&
         x.environments() == y.environments() && x.command_origins() == y.command_origins() &&
         x.environment_origins() == y.environment_origins() &&
         x.begin_delimiters() == y.begin_delimiters() && x.end_delimiters() == y.end_delimiters() &&
         x.declared_environments() == y.declared_environments();
}

ResolvedDeclarations parse_declarations(const ResolvedDeclarations& declarations) {
  return ResolvedDeclarations{declarations.signatures, {}};
}

ResolvedDeclarations semantic_declarations(const ResolvedDeclarations& declarations) {
  return ResolvedDeclarations{{}, declarations.like_targets};
}

} // namespace quorvel::declarations
