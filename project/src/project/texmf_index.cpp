/*
 * Builds an index from file name to path for the `.sty`, `.cls` and `.dtx` files of a TeX
 * installation. build_index finds the root directories, forms a fingerprint of them and takes the
 * files from a JSON cache when its fingerprint matches; otherwise it scans the roots and writes
 * the cache anew. A root is read from its `ls-R` database, or walked on disk when that cannot be
 * read. Where a file name occurs more than once, the first one found stays, so the order of the
 * roots is their precedence. shared_index keeps one such index for the whole process.
 */
#include "project/texmf_index.hpp"

#include "discovery/path_components.hpp"
#include "project/file_read.hpp"
#include "project/paths.hpp"
#include "project/process.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::project::texmf {

namespace {

namespace fs = std::filesystem;

// An `ls-R` of a whole installation is a few megabytes; anything far larger is not one.
constexpr std::uint64_t kMaxLsRBytes = 256ull << 20;
// The cache holds one line per file of the installation.
constexpr std::uint64_t kMaxCacheBytes = 256ull << 20;

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A path that cannot be queried counts as 0, so a fingerprint can be formed even then.
std::int64_t modified_seconds(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mtim.tv_sec;
}

// emplace leaves an existing entry alone, which is what gives earlier roots precedence.
void record(TexmfIndex& index, std::string name, std::string path) {
  index.files.emplace(std::move(name), std::move(path));
}

// Reads one `ls-R` database into the index; false when it cannot be read as UTF-8 text.
bool scan_ls_r(const std::string& root, TexmfIndex& index) {
  const files::ReadBytes read = files::read_regular_text(paths::join(root, "ls-R"), kMaxLsRBytes);
  if (!read.bytes) return false;
  const std::string_view text = *read.bytes;
  // Names listed before the first directory line belong to the root itself.
  std::string directory = root;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Trailing white space, a carriage return included.
    const std::string_view trimmed = unicode::trim_white_space(line);
    // Only the end of the line is cut; leading white space may be part of a name. For "  a.sty "
    // the trimmed text starts at 2 and is 5 long, so the first 7 characters are kept.
    line = line.substr(0, static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
    if (line.empty() || line.front() == '%') continue;
    // A line ending in a colon opens a directory: "./tex/latex:" under "/t" makes the following
    // names belong to "/t/tex/latex". An absolute directory replaces the root, as join does.
    if (line.back() == ':') {
      std::string_view rest = line.substr(0, line.size() - 1);
      if (rest.starts_with("./")) rest.remove_prefix(2);
      directory = paths::join(root, rest);
      continue;
    }
    // The listing also names subdirectories and other kinds of file; the extension test drops
    // those without one of the three extensions.
    if (is_tex_input_file(line) && !index.files.contains(line)) {
      record(index, std::string(line), paths::join(directory, line));
    }
  }
  // A database without a single matching file still counts as read, so scan_roots does not walk
  // that root.
  return true;
}

void walk_tree(const std::string& root, TexmfIndex& index) {
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  if (error) return;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) {
      error.clear();
      continue;
    }
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) continue; // follows a link to a file, not into dirs
    const std::string name = it->path().filename().string();
    // One name that is not UTF-8 would make serialize_files refuse the whole index, so such files
    // are left out here.
    if (!unicode::is_valid_utf8(name) || !is_tex_input_file(name)) continue;
    if (!index.files.contains(name)) record(index, name, it->path().string());
  }
}

std::optional<std::string> kpsewhich_variable(const std::string& program, std::string_view name) {
  const std::optional<std::string> output =
      process::run(program, {"-var-value=" + std::string(name)});
  if (!output) return std::nullopt;
  const std::string_view value = unicode::trim_white_space(*output);
  // An empty value is treated as an unset variable.
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

// Written through a temporary file beside the cache and a rename, so that a reader never sees
// half a file and two writers never mix theirs.
void write_cache(const std::string& path, const std::string& text) {
  std::error_code error;
  const fs::path target(path);
  fs::create_directories(target.parent_path(), error);
  if (error) return;
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the X characters inside `temp`, so from here on it holds the name of the file
  // actually created.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return;
  bool ok = true;
  std::size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text; the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // close comes first in the condition so that it runs even after a failed write; its own failure
  // also marks the file as bad.
  ok = ::close(fd) == 0 && ok;
  // The old cache stays untouched on failure. Nothing is reported, since the index in memory does
  // not depend on the cache.
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

} // namespace

// The order of `extensions` is the order of preference: "a" with "sty" and "cls" looks for "a.sty"
// first. The case of names matters.
std::optional<std::string> TexmfIndex::find(std::string_view name,
                                            const std::vector<std::string_view>& extensions) const {
  for (const std::string_view extension : extensions) {
    std::string file(name);
    file += '.';
    file += extension;
    if (const auto it = files.find(file); it != files.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<CachedIndex> CachedIndex::deserialize(std::string_view text) {
  // With exceptions switched off, malformed text yields a discarded value, which is tested next.
  // The two pointers below lead into `json`.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  const nlohmann::json* fingerprint = nullptr;
  const nlohmann::json* files = nullptr;
  if (json.is_object() && json.contains("fingerprint") && json.contains("files")) {
    fingerprint = &json["fingerprint"];
    files = &json["files"];
  } else if (json.is_array() && json.size() == 2) {
    fingerprint = &json[0];
    files = &json[1];
  } else {
    return std::nullopt;
  }
  if (!fingerprint->is_string() || !files->is_object()) return std::nullopt;
  CachedIndex out;
  out.fingerprint = fingerprint->get<std::string>();
  for (const auto& [name, path] : files->items()) {
    // One entry of the wrong type rejects the whole cache, so that a damaged one leads to a fresh
    // scan and not to a partial index.
    if (!path.is_string()) return std::nullopt;
    out.files.emplace(name, path.get<std::string>());
  }
  return out;
}

std::optional<std::string> CachedIndex::serialize_files() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["fingerprint"] = fingerprint;
  nlohmann::ordered_json entries = nlohmann::ordered_json::object();
  for (const auto& [name, path] : files) {
    // dump throws on text that is not UTF-8, so such an entry ends the attempt before it gets
    // there.
    if (!unicode::is_valid_utf8(name) || !unicode::is_valid_utf8(path)) return std::nullopt;
    entries[name] = path;
  }
  json["files"] = std::move(entries);
  return json.dump();
}

// Only ASCII letters are folded, so "A.STY" is accepted whatever the locale.
bool is_tex_input_file(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(file_name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == "sty" || ext == "cls" || ext == "dtx";
}

// Gives the names without their extension, sorted and unique, matching the case of the extension.
// The sort is needed: "a-b.sty" precedes "a.sty" in the map because '-' is less than '.', yet "a"
// precedes "a-b". A file called just ".sty" is left out by the size test.
std::vector<std::string>
names_with_extension(const std::map<std::string, std::string, std::less<>>& files,
                     std::string_view extension) {
  const std::string suffix = "." + std::string(extension);
  std::vector<std::string> names;
  for (const auto& [name, path] : files) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      names.push_back(name.substr(0, name.size() - suffix.size()));
    }
  }
  // The map is sorted by name, and cutting one suffix keeps that order.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Roots that do not exist or are already listed are dropped; the others keep the order in which
// they were added.
void add_root(std::vector<std::string>& roots, std::string_view path) {
  const std::string root(path);
  if (root.empty() || !is_directory(root)) return;
  for (const std::string& known : roots) {
    if (discovery::paths_equal(known, root)) return;
  }
  roots.push_back(root);
}

// Configured roots come first and so win over those reported by kpsewhich. The home directory and
// the fixed places are tried only when neither source gave an existing directory.
std::vector<std::string> find_roots(const TexmfConfig& config, const IndexPlaces& places) {
  std::vector<std::string> roots;
  for (const std::string& root : config.roots)
    add_root(roots, root);
  if (config.use_kpsewhich) {
    if (const std::optional<std::string> program = process::find_program("kpsewhich")) {
      for (const std::string_view variable :
           {"TEXMFHOME", "TEXMFLOCAL", "TEXMFDIST", "TEXMFMAIN"}) {
        if (const auto value = kpsewhich_variable(*program, variable)) add_root(roots, *value);
      }
    }
  }
  if (roots.empty()) {
    if (places.home) add_root(roots, paths::join(*places.home, "texmf"));
    for (const std::string_view fallback :
         {"/usr/share/texmf-dist", "/usr/local/share/texmf-dist", "/usr/share/texmf"}) {
      add_root(roots, fallback);
    }
  }
  return roots;
}

void scan_roots(const std::vector<std::string>& roots, TexmfIndex& index) {
  for (const std::string& root : roots) {
    if (!scan_ls_r(root, index) && is_directory(root)) walk_tree(root, index);
  }
  // The two name lists are derived from `files`, so they are made once all roots have been read.
  index.packages = names_with_extension(index.files, "sty");
  index.classes = names_with_extension(index.files, "cls");
}

// Two roots give text such as "/a@100;/b@200", so adding, removing or reordering roots changes it
// as much as a new modification time does.
std::string fingerprint(const std::vector<std::string>& roots) {
  std::string out;
  for (const std::string& root : roots) {
    if (!out.empty()) out += ';';
    const std::string ls_r = paths::join(root, "ls-R");
    // Without a database the time of the root directory stands in, and that does not change when a
    // file is added deeper in the tree.
    const std::int64_t seconds =
        files::is_regular_file(ls_r) ? modified_seconds(ls_r) : modified_seconds(root);
    out += root;
    out += '@';
    out += std::to_string(seconds);
  }
  return out;
}

std::optional<std::string> cache_file(const std::optional<std::string>& cache_dir) {
  if (!cache_dir || cache_dir->empty()) return std::nullopt;
  return paths::join(paths::join(*cache_dir, "quorvel"), "texmf-index.json");
}

// The first call with the index enabled builds it; later ones get the same object whatever config
// and places they pass. The reference stays valid until the process ends, and call_once makes
// concurrent first callers wait for the one build.
const TexmfIndex& shared_index(const TexmfConfig& config, const IndexPlaces& places) {
  static const TexmfIndex empty;
  if (!config.enabled) return empty;
  static std::once_flag once;
  static TexmfIndex index;
  std::call_once(once, [&] { index = build_index(config, places); });
  return index;
}

// An index that is disabled or has no roots comes back empty, without reading or writing the
// cache.
TexmfIndex build_index(const TexmfConfig& config, const IndexPlaces& places) {
  TexmfIndex index;
  if (!config.enabled) return index;
  const std::vector<std::string> roots = find_roots(config, places);
  if (roots.empty()) return index;
  const std::string print = fingerprint(roots);
  const std::optional<std::string> cache = cache_file(places.cache_dir);
  if (cache) {
    const files::ReadBytes read = files::read_regular_text(*cache, kMaxCacheBytes);
    if (read.bytes) {
      // A cache that cannot be parsed or has another fingerprint is ignored here and replaced
      // after the scan.
      if (std::optional<CachedIndex> cached = CachedIndex::deserialize(*read.bytes);
          cached && cached->fingerprint == print) {
        index.files = std::move(cached->files);
        // The cache stores only the files, so both name lists are worked out again.
        index.packages = names_with_extension(index.files, "sty");
        index.classes = names_with_extension(index.files, "cls");
        return index;
      }
    }
  }
  scan_roots(roots, index);
  if (cache) {
    const CachedIndex record{print, index.files};
    if (const std::optional<std::string> text = record.serialize_files())
      write_cache(*cache, *text);
  }
  return index;
}

} // namespace quorvel::project::texmf
