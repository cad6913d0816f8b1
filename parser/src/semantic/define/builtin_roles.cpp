/*
 * Answers yes-or-no questions about names from the built-in signatures; a name that has no
 * signature there gets false.
 */
#include "semantic/define/builtin_roles.hpp"

#include "semantic/signature.hpp"

namespace quorvel::semantic::define {

bool is_builtin_verbatim_command(std::string_view name) {
  const CommandSignature* sig = SignatureDb::builtin().command(name);
  return sig != nullptr && reads_verbatim(*sig);
}

bool reads_verbatim(const CommandSignature& sig) {
  if (sig.verbatim) return true;
  // The command's own flag is unset here, so a single verbatim argument decides it.
  for (const ArgSpec& arg : sig.args) {
    if (arg.verbatim) return true;
  }
  return false;
}

bool is_delimiter_environment(std::string_view name) {
  const EnvironmentSignature* env = builtin_environment(name);
  return env != nullptr && !env->verbatim_body && env->args.empty();
}

} // namespace quorvel::semantic::define
