/*
 * Looks up a signature by name together with where it comes from. Definitions in scope win over
 * the built-in layers, so a redefined name shows its own arguments. The result points at the
 * signature instead of copying it, so `scope` must outlive the lookup.
 */
#include "lsp/signature_lookup.hpp"

namespace quorvel::lsp {

namespace {

// A definition in scope with no recorded package counts as the user's own.
SignatureOrigin origin_in_scope(std::optional<std::string_view> package) {
  return package ? SignatureOrigin::from_package(*package) : SignatureOrigin::user_defined();
}

} // namespace

std::optional<CommandLookup> lookup_command(const semantic::SignatureDb& scope,
                                            std::string_view name) {
  if (const semantic::CommandSignature* own = scope.command(name)) {
    return CommandLookup{own, origin_in_scope(scope.command_origin(name))};
  }
  // The built-in data, then the catalogue of known names: the layers every other feature reads.
  if (const semantic::CommandSignature* known =
          semantic::resolve_command(semantic::SignatureDb{}, name)) {
    // The lookup ran with an empty scope, so the match can only come from the shared layers and is
    // labelled as built in.
    return CommandLookup{known, SignatureOrigin::builtin()};
  }
  return std::nullopt;
}

std::optional<EnvironmentLookup> lookup_environment(const semantic::SignatureDb& scope,
                                                    std::string_view name) {
  if (const semantic::EnvironmentSignature* own = scope.environment(name)) {
    return EnvironmentLookup{own, origin_in_scope(scope.environment_origin(name))};
  }
  // Reached only when the scope does not define the environment.
  if (const semantic::EnvironmentSignature* known =
          semantic::resolve_environment(semantic::SignatureDb{}, name)) {
    return EnvironmentLookup{known, SignatureOrigin::builtin()};
  }
  return std::nullopt;
}

} // namespace quorvel::lsp
