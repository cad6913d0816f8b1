/*
 * Finds the signature of a command or environment by asking several tables in order of precedence
 * and returning the first hit. A name in the caller's database therefore hides the same name in
 * the compile-time tables.
 */
#include "semantic/perfect_hash.hpp"
#include "semantic/signature.hpp"

namespace quorvel::semantic {

// The compile-time tables are looked up with one hash of the name.

const CommandSignature* resolve_command(const SignatureDb& db, std::string_view name) {
  // With no commands in the database, the lookup and its separate hash of the name are skipped.
  if (!db.commands().empty()) {
    if (const CommandSignature* own = db.command(name)) return own;
  }
  const perfect_hash::Key key(name);
  if (const CommandSignature* built_in = SignatureDb::builtin().command(key)) return built_in;
  return catalogue::command_entry(key);
}

const EnvironmentSignature* resolve_environment(const SignatureDb& db, std::string_view name) {
  if (!db.environments().empty()) {
    if (const EnvironmentSignature* own = db.environment(name)) return own;
  }
  const perfect_hash::Key key(name);
  if (const EnvironmentSignature* built_in = SignatureDb::builtin().environment(key)) {
    return built_in;
  }
  if (const EnvironmentSignature* verbatim = catalogue::verbatim_environment_entry(key)) {
    return verbatim;
  }
  return catalogue::environment_entry(key);
}

// Takes no database, so local definitions have no effect here, and it stops before the general
// catalogue::environment_entry table.
const EnvironmentSignature* builtin_environment(std::string_view name) {
  const perfect_hash::Key key(name);
  if (const EnvironmentSignature* built_in = SignatureDb::builtin().environment(key)) {
    return built_in;
  }
  return catalogue::verbatim_environment_entry(key);
}

} // namespace quorvel::semantic
