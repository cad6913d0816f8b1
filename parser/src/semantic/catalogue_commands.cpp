#include "semantic/catalogue_shapes.hpp"

#include <cstddef>
#include <cstring>

namespace quorvel::semantic::catalogue {

namespace {

// The perfect-hash table of known commands, generated from data/known_commands.tsv.
#include "known_commands.inc"

static_assert(kNameCount == TOTAL_KEYWORDS);

constexpr auto kSignatures = plain_signatures<CommandSignature>(kShapes);

} // namespace

const CommandSignature* command_entry(std::string_view name) {
  const KnownName* entry = KnownCommandTable::lookup(name.data(), name.size());
  if (entry == nullptr) return nullptr;
  return &kSignatures[static_cast<std::size_t>(entry->shape)];
}

std::size_t command_count() {
  return kNameCount;
}

} // namespace quorvel::semantic::catalogue
