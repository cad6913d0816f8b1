#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index of the TeX installation's `.sty`, `.cls` and `.dtx` files: its trees found from the
// configured roots, `kpsewhich` or fixed fallbacks, listed from each tree's `ls-R` database or by
// walking the tree, and cached in the user's cache directory under a fingerprint of the trees.
namespace quorvel::project::texmf {

struct TexmfConfig {
  std::vector<std::string> roots;
  bool enabled = true;
  bool use_kpsewhich = true;
};

struct TexmfIndex {
  std::vector<std::string> packages; // `.sty` names without the extension, sorted, unique
  std::vector<std::string> classes;  // `.cls` likewise
  std::map<std::string, std::string, std::less<>> files; // file name to its path, first tree wins

  // The path of the first of name.ext (in the order of the extensions) that is known.
  std::optional<std::string> find(std::string_view name,
                                  const std::vector<std::string_view>& extensions) const;
};

// Where the index is cached and what it is checked against.
struct CachedIndex {
  std::string fingerprint;
  std::map<std::string, std::string, std::less<>> files;

  // None for a text that is not such a record (either an object with `fingerprint` and `files`
  // or the two as an array).
  static std::optional<CachedIndex> deserialize(std::string_view text);
  // The compact JSON text; none when a path is not valid UTF-8.
  std::optional<std::string> serialize_files() const;
};

// The directories the installation lives in, besides the index: the home directory (for the
// `~/texmf` fallback) and the user's cache directory.
struct IndexPlaces {
  std::optional<std::string> home;
  std::optional<std::string> cache_dir;
};

TexmfIndex build_index(const TexmfConfig& config, const IndexPlaces& places);

// The index of the process: built by the first caller with the configuration in force then and
// read-only afterwards (later configurations do not rebuild it); empty while `enabled` is false.
const TexmfIndex& shared_index(const TexmfConfig& config, const IndexPlaces& places);

// The roots a configuration gives (existing directories, each once, in the order first seen).
std::vector<std::string> find_roots(const TexmfConfig& config, const IndexPlaces& places);

void add_root(std::vector<std::string>& roots, std::string_view path);
void scan_roots(const std::vector<std::string>& roots, TexmfIndex& index);
bool is_tex_input_file(std::string_view file_name);
std::vector<std::string>
names_with_extension(const std::map<std::string, std::string, std::less<>>& files,
                     std::string_view extension);
std::string fingerprint(const std::vector<std::string>& roots);
std::optional<std::string> cache_file(const std::optional<std::string>& cache_dir);

} // namespace quorvel::project::texmf
