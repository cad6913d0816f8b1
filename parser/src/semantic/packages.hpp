#pragma once

#include <optional>
#include <string>
#include <string_view>

// The catalogue of document classes and packages: for every name of the completion lists, a
// one-line description and the distribution package that ships the file. A compile-time
// perfect-hash table: a lookup costs one hash and one comparison, and nothing is built at
// start-up.
namespace quorvel::semantic::packages {

// The address of the public TeX package archive; a package's page is below `/pkg/`.
inline constexpr std::string_view kArchiveAddress = "https://ctan.org";

struct PackageEntry {
  std::string_view description;
  std::optional<std::string_view> package; // the distribution package, when known
};

// The entry of a class or package file stem (`amsmath`, not `amsmath.sty`), matched exactly.
std::optional<PackageEntry> lookup(std::string_view stem);

// The link to the entry's package page in the archive; nothing without a package name.
std::optional<std::string> format_field(const PackageEntry& entry);

// The number of entries, for tests and documentation.
std::size_t size();

} // namespace quorvel::semantic::packages
