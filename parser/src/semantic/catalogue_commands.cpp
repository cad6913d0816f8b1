/*
 * Finds a known command's signature in two steps: the perfect-hash table maps the name to a shape
 * number, which indexes an array with one plain signature per shape. Commands of equal shape
 * therefore get the same pointer.
 */
#include "semantic/catalogue_names.hpp"
#include "semantic/catalogue_shapes.hpp"
#include "semantic/perfect_hash.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::semantic::catalogue {

namespace {

// The perfect-hash table of known commands, generated from data/known_commands.tsv.
#include "known_commands.inc"

// command_count() bounds the indexes given to command_name(), so the count must match the table.
static_assert(kNameCount == decltype(KnownCommandTable)::size());

constexpr auto kSignatures = plain_signatures<CommandSignature>(kShapes);

} // namespace

const CommandSignature* command_entry(std::string_view name) {
  return command_entry(perfect_hash::Key(name));
}

const CommandSignature* command_entry(const perfect_hash::Key& name) {
  const KnownName* entry = KnownCommandTable.find(name);
  if (entry == nullptr) return nullptr;
  return &kSignatures[static_cast<std::size_t>(entry->shape)];
}

std::size_t command_count() {
  return kNameCount;
}

std::string_view command_name(std::size_t index) {
  return KnownCommandTable.name_of(KnownCommandTable.entries[index]);
}

} // namespace quorvel::semantic::catalogue
