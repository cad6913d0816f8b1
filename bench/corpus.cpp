/*
 * Loads sets of TeX files into a process-wide cache keyed by folder and extension. The first
 * request for a pair walks the tree, sorts the paths and reads the files; later ones get the
 * stored vector. The mutex is held throughout, so a concurrent caller waits for a complete list.
 */
#include "corpus.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "unicode/utf8.hpp"

namespace quorvel::bench {

namespace fs = std::filesystem;

namespace {

fs::path texmf() {
  const char* root = std::getenv("QUORVEL_TEXMF");
  return root && *root ? root : "/usr/share/texlive/texmf-dist";
}

} // namespace

const std::vector<std::string>& texlive_files(std::string_view folder, std::string_view extension) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<std::string>> loaded;
  std::lock_guard lock(mutex);
  const std::string key = std::string(folder) + "|" + std::string(extension);
  auto [it, fresh] = loaded.try_emplace(key);
  // An empty list is cached too, so a missing folder is not walked again.
  if (!fresh) return it->second;
  std::vector<fs::path> paths;
  std::error_code ec;
  for (fs::recursive_directory_iterator d(texmf() / folder, ec), end; !ec && d != end;
       d.increment(ec)) {
    if (d->is_regular_file(ec) && d->path().extension() == extension) paths.push_back(d->path());
  }
  // Directory iteration order is unspecified; sorting fixes the order of the texts.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (unicode::is_valid_utf8(text.str())) it->second.push_back(std::move(text).str());
  }
  return it->second;
}

} // namespace quorvel::bench
