#include "semantic/packages.hpp"

#include "semantic/perfect_hash.hpp"

#include <cstdint>

namespace quorvel::semantic::packages {

namespace {

// Generated at build time from data/package_catalogue.tsv: the struct CatalogueEntry and the
// table kPackageCatalogue.
#include "package_catalogue.inc"

} // namespace

std::optional<PackageEntry> lookup(std::string_view stem) {
  const CatalogueEntry* entry = kPackageCatalogue.find(stem);
  if (!entry) return std::nullopt;
  PackageEntry out{entry->description, std::nullopt};
  if (!entry->package.empty()) out.package = entry->package;
  return out;
}

std::optional<std::string> format_field(const PackageEntry& entry) {
  if (!entry.package) return std::nullopt;
  std::string link(kArchiveAddress);
  link += "/pkg/";
  link += *entry.package;
  return link;
}

std::size_t size() {
  return kPackageCatalogue.size();
}

} // namespace quorvel::semantic::packages
