#pragma once

#include "config/load.hpp"
#include "declarations/resolved.hpp"
#include "dirs/environment.hpp"
#include "discovery/exclude_matcher.hpp"
#include "lsp/request.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

namespace quorvel::lsp {

// The configuration that governs one document: the nearest `quorvel.toml` upward from its
// directory (the search stops at a directory holding `.git`), else the file `QUORVEL_CONFIG`
// names, else the user's global file; without any, the defaults with the editor's widths.
struct DocumentConfig {
  // The configuration's tables; without a file, the defaults with the editor's line and
  // indent width (else 80 and 2).
  config::Config config;
  // A configuration file governs: its indent width is not replaced by a request's tab size.
  bool indent_fixed = false;
  // The exclude patterns against the configuration's root; none when a pattern is invalid.
  std::shared_ptr<const discovery::ExcludeMatcher> exclude;
  // The `build` table, a relative `root` joined to the configuration's root directory.
  BuildSettings build;
  std::shared_ptr<const declarations::ResolvedDeclarations> declarations;
};

// A candidate `quorvel.toml` of the upward search and what the file system said of it.
struct ConfigProbe {
  std::filesystem::path path;
  bool present = false;
  std::uintmax_t size = 0;
  std::optional<std::filesystem::file_time_type> modified;

  friend bool operator==(const ConfigProbe&, const ConfigProbe&) = default;
};

// The configurations of the documents' directories, each kept until a candidate file or the
// loaded one changes on disk.
class DocumentConfigCache {
public:
  explicit DocumentConfigCache(dirs::Environment env) : env_(std::move(env)) {}

  DocumentConfig get(const EditorSettings& settings, std::string_view uri);
  void clear() { entries_.clear(); }

private:
  struct Entry {
    DocumentConfig config;
    std::optional<std::vector<ConfigProbe>> probes;
    std::optional<ConfigProbe> loaded;
  };
  dirs::Environment env_;
  std::unordered_map<std::string, Entry> entries_;
};

// The configuration of a document that no file governs.
DocumentConfig default_document_config(const EditorSettings& settings);

// The candidates of the upward search from a directory, in search order, up to the first that
// is a regular file; none when the directory cannot be resolved.
std::optional<std::vector<ConfigProbe>> config_probes(const std::filesystem::path& directory);

} // namespace quorvel::lsp
