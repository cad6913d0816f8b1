/*
 * Answers signature lookups for built-in commands and environments from generated constant tables.
 * A plain name is first wrapped in a perfect_hash::Key, and the Key overload probes the table and
 * returns a pointer into the matching entry, or null on a miss. Listing takes another path:
 * commands() and environments() pair an accessor function with the table's size, and an index then
 * selects the entry.
 */
#include "semantic/perfect_hash.hpp"
#include "semantic/signature.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::semantic {

namespace {

// The pooled name becomes text only through the table that holds the entry, by name_of.
struct BuiltinCommand {
  perfect_hash::PooledName name;
  CommandSignature signature;
};

struct BuiltinEnvironment {
  perfect_hash::PooledName name;
  EnvironmentSignature signature;
};

} // namespace

// kBuiltinArgPool, and kBuiltinCommands and kBuiltinEnvironments in an unnamed namespace,
// generated from data/signatures.json.
#include "builtin_signatures.inc"

namespace {

// The index is not checked here, so it must stay below kBuiltinCommands.size().
NamedSignature<CommandSignature> command_at(std::size_t i) {
  const BuiltinCommand& entry = kBuiltinCommands.entries[i];
  return {kBuiltinCommands.name_of(entry), entry.signature};
}

NamedSignature<EnvironmentSignature> environment_at(std::size_t i) {
  const BuiltinEnvironment& entry = kBuiltinEnvironments.entries[i];
  return {kBuiltinEnvironments.name_of(entry), entry.signature};
}

constexpr BuiltinSignatures kBuiltin{};

} // namespace

const BuiltinSignatures& SignatureDb::builtin() {
  return kBuiltin;
}

const CommandSignature* BuiltinSignatures::command(const perfect_hash::Key& name) const {
  const BuiltinCommand* entry = kBuiltinCommands.find(name);
  return entry == nullptr ? nullptr : &entry->signature;
}

const EnvironmentSignature* BuiltinSignatures::environment(const perfect_hash::Key& name) const {
  const BuiltinEnvironment* entry = kBuiltinEnvironments.find(name);
  return entry == nullptr ? nullptr : &entry->signature;
}

const CommandSignature* BuiltinSignatures::command(std::string_view name) const {
  return command(perfect_hash::Key(name));
}

const EnvironmentSignature* BuiltinSignatures::environment(std::string_view name) const {
  return environment(perfect_hash::Key(name));
}

BuiltinEntries<CommandSignature> BuiltinSignatures::commands() const {
  return {command_at, kBuiltinCommands.size()};
}

BuiltinEntries<EnvironmentSignature> BuiltinSignatures::environments() const {
  return {environment_at, kBuiltinEnvironments.size()};
}

} // namespace quorvel::semantic
