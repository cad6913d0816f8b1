#include "semantic/package_verbatim.hpp"

#include "semantic/catalogue_shapes.hpp"
#include "semantic/perfect_hash.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quorvel::semantic::package_verbatim {

namespace {

using catalogue::kOptKeyval;
using catalogue::kOptOpaque;
using catalogue::kReq;

// Generated at build time from data/package_verbatim_environments.tsv: kShapes, kRows grouped
// by package and the table kPackageVerbatim of each package's place in kRows.
#include "package_verbatim_environments.inc"

template <std::size_t... I>
constexpr std::array<Environment, kRowCount> environment_rows(std::index_sequence<I...>) {
  return {
      {Environment{kRows[I].environment, kShapes[static_cast<std::size_t>(kRows[I].shape)]}...}};
}

constexpr auto kEnvironments = environment_rows(std::make_index_sequence<kRowCount>());

} // namespace

std::span<const Environment> environments_of(std::string_view package) {
  const PackageRows* rows = kPackageVerbatim.find(package);
  if (rows == nullptr) return {};
  return std::span<const Environment>(kEnvironments).subspan(rows->first, rows->count);
}

} // namespace quorvel::semantic::package_verbatim
