#include "semantic/packages.hpp"

#include "semantic/perfect_hash.hpp"

#include <cstdint>

namespace quorvel::semantic::packages {

namespace {

// Generated at build time from data/package_catalogue.tsv: the struct CatalogueEntry, the
// descriptions and package names kPackageCatalogueText and the table kPackageCatalogue.
#include "package_catalogue.inc"

std::string_view text_of(perfect_hash::PooledName name) {
  return {kPackageCatalogueText + name.offset, name.size};
}

} // namespace

std::optional<PackageEntry> lookup(std::string_view stem) {
  const CatalogueEntry* entry = kPackageCatalogue.find(stem);
  if (!entry) return std::nullopt;
  PackageEntry out{text_of(entry->description), std::nullopt};
  if (entry->package.size != 0) out.package = text_of(entry->package);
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
