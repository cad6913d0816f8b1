/*
 * Adds the configuration's environments and delimiters to the sets of one parse and answers the
 * questions asked of them by name. Delimiter lookups read only these sets. Environment lookups try
 * the configured signatures first and fall back to the built-in ones; the verbatim question also
 * tries the document's own environments in between. Later entries replace earlier ones, so the
 * order in which sets are merged decides which meaning wins.
 */
#include "declarations/parse_declarations.hpp"

namespace quorvel::declarations {

namespace {

// An environment's signature as the grammar sees it: the configuration's declaration when
// there is one, else the built-in signature, else nothing.
const EnvironmentSignature* declared_or_builtin(const ParseDeclarations& decls,
                                                std::string_view name) {
  // A configured entry replaces the built-in one whole: a flag it leaves false counts as false,
  // even if the built-in signature sets it.
  if (auto it = decls.environments.find(name); it != decls.environments.end()) return &it->second;
  return semantic::builtin_environment(name);
}

// The view points at the string stored in the map, so it must not be kept past a change of that
// entry.
std::optional<std::string_view> find_environment(const NameMap<tree::CompactString>& delimiters,
                                                 std::string_view command) {
  if (delimiters.empty()) return std::nullopt;
  auto it = delimiters.find(command);
  if (it == delimiters.end()) return std::nullopt;
  return it->second.view();
}

} // namespace

// Call this after the document's own declarations are in place, so that a configured delimiter
// overwrites the document's. The verbatim sets are left as they are.
void ParseDeclarations::extend_from(const ResolvedDeclarations& resolved) {
  const semantic::SignatureDb& db = resolved.signatures;
  for (const auto& [name, sig] : db.environments())
    environments.insert_or_assign(name, sig);
  for (const auto& [command, environment] : db.begin_delimiters()) {
    begin_delimiters.insert_or_assign(command, environment);
  }
  for (const auto& [command, environment] : db.end_delimiters()) {
    end_delimiters.insert_or_assign(command, environment);
  }
}

std::optional<std::string_view>
ParseDeclarations::begin_delimiter_environment(std::string_view command) const {
  return find_environment(begin_delimiters, command);
}

std::optional<std::string_view>
ParseDeclarations::end_delimiter_environment(std::string_view command) const {
  return find_environment(end_delimiters, command);
}

// The first source that knows the name decides. A name configured without a verbatim body gives
// false even when `verbatim_environments` holds it.
bool ParseDeclarations::is_verbatim_environment(std::string_view name) const {
  if (auto it = environments.find(name); it != environments.end()) {
    return it->second.verbatim_body;
  }
  if (verbatim_environments.find(name) != verbatim_environments.end()) return true;
  const EnvironmentSignature* sig = semantic::builtin_environment(name);
  return sig != nullptr && sig->verbatim_body;
}

bool ParseDeclarations::is_math_environment(std::string_view name) const {
  const EnvironmentSignature* sig = declared_or_builtin(*this, name);
  return sig != nullptr && sig->math;
}

bool ParseDeclarations::is_statement_environment(std::string_view name) const {
  const EnvironmentSignature* sig = declared_or_builtin(*this, name);
  return sig != nullptr && sig->statement_body;
}

// One flag is enough: a math environment with `block` false still counts as a block.
bool ParseDeclarations::is_block_environment(std::string_view name) const {
  const EnvironmentSignature* sig = declared_or_builtin(*this, name);
  return sig != nullptr && (sig->block || sig->math || sig->list || sig->no_indent);
}

} // namespace quorvel::declarations
