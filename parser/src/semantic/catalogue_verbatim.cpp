/*
 * Resolves the names of verbatim-body environments to constant signatures. The hash table turns a
 * name into a shape number, and the number picks a signature built at compile time from that
 * argument shape. A name outside the table yields null.
 */
#include "semantic/catalogue_shapes.hpp"
#include "semantic/perfect_hash.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace quorvel::semantic::catalogue {

namespace {

// The perfect-hash table of the environments whose body TeX reads verbatim, generated from
// data/verbatim_environments.tsv.
#include "verbatim_environments.inc"

static_assert(kNameCount == decltype(VerbatimEnvironmentTable)::size());

// Differs from the plain environment signature in two flags: verbatim_body and block are set, the
// rest stay clear.
constexpr EnvironmentSignature verbatim_signature(std::span<const ArgSpec> args) {
  return EnvironmentSignature{.args = ArgList::of_static(args),
                              .verbatim_body = true,
                              .verbatim_arg = false,
                              .math = false,
                              .code = false,
                              .statement_body = false,
                              .label_key = false,
                              .caption_container = false,
                              .align = false,
                              .no_indent = false,
                              .list = false,
                              .block = true,
                              .outline = std::nullopt};
}

// Expands one call per index: with two shapes the array is verbatim_signature(shapes[0]),
// verbatim_signature(shapes[1]). Position must follow kShapes, since the lookup indexes by shape
// number.
template <std::size_t N, std::size_t... I>
constexpr std::array<EnvironmentSignature, N>
verbatim_signatures(const std::span<const ArgSpec> (&shapes)[N], std::index_sequence<I...>) {
  return {{verbatim_signature(shapes[I])...}};
}

constexpr auto kSignatures =
    verbatim_signatures(kShapes, std::make_index_sequence<std::size(kShapes)>());

} // namespace

const EnvironmentSignature* verbatim_environment_entry(std::string_view name) {
  return verbatim_environment_entry(perfect_hash::Key(name));
}

const EnvironmentSignature* verbatim_environment_entry(const perfect_hash::Key& name) {
  const KnownName* entry = VerbatimEnvironmentTable.find(name);
  if (entry == nullptr) return nullptr;
  return &kSignatures[static_cast<std::size_t>(entry->shape)];
}

} // namespace quorvel::semantic::catalogue
