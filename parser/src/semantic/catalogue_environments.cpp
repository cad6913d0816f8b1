/*
 * Resolves known environment names to plain signatures shared by shape, and lists the names by
 * index. Two names with the same argument shape yield the same address, so a signature pointer
 * does not identify an environment.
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

// The perfect-hash table of known environments, generated from data/known_environments.tsv.
#include "known_environments.inc"

static_assert(kNameCount == decltype(KnownEnvironmentTable)::size());

// Built in the order of kShapes, because a table entry stores its shape as a position in that
// list.
constexpr auto kSignatures = plain_signatures<EnvironmentSignature>(kShapes);

} // namespace

const EnvironmentSignature* environment_entry(std::string_view name) {
  return environment_entry(perfect_hash::Key(name));
}

const EnvironmentSignature* environment_entry(const perfect_hash::Key& name) {
  const KnownName* entry = KnownEnvironmentTable.find(name);
  if (entry == nullptr) return nullptr;
  return &kSignatures[static_cast<std::size_t>(entry->shape)];
}

std::size_t environment_count() {
  return kNameCount;
}

std::string_view environment_name(std::size_t index) {
  return KnownEnvironmentTable.name_of(KnownEnvironmentTable.entries[index]);
}

} // namespace quorvel::semantic::catalogue
