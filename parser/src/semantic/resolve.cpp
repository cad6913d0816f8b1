#include "semantic/signature.hpp"

namespace quorvel::semantic {

const CommandSignature* resolve_command(const SignatureDb& db, std::string_view name) {
  if (!db.commands().empty()) {
    if (const CommandSignature* own = db.command(name)) return own;
  }
  if (const CommandSignature* built_in = SignatureDb::builtin().command(name)) return built_in;
  return catalogue::command_entry(name);
}

const EnvironmentSignature* resolve_environment(const SignatureDb& db, std::string_view name) {
  if (!db.environments().empty()) {
    if (const EnvironmentSignature* own = db.environment(name)) return own;
  }
  if (const EnvironmentSignature* built_in = SignatureDb::builtin().environment(name)) {
    return built_in;
  }
  if (const EnvironmentSignature* verbatim = catalogue::verbatim_environment_entry(name)) {
    return verbatim;
  }
  return catalogue::environment_entry(name);
}

const EnvironmentSignature* builtin_environment(std::string_view name) {
  if (const EnvironmentSignature* built_in = SignatureDb::builtin().environment(name)) {
    return built_in;
  }
  return catalogue::verbatim_environment_entry(name);
}

} // namespace quorvel::semantic
