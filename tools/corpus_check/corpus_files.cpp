/*
 * Gathers the corpus's source files from files and folders, each with the kind its path gives it,
 * and reads one file's bytes.
 */
#include "corpus_files.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quorvel::corpus {

namespace fs = std::filesystem;

namespace {

void collect(const fs::path& root, std::vector<Input>& out) {
  std::error_code ec;
  if (fs::is_regular_file(root, ec)) {
    if (auto kind = discovery::file_kind_from_path(root)) out.push_back({root, *kind});
    return;
  }
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
       end;
       it != end; it.increment(ec)) {
    if (ec) break;
    // is_regular_file follows links, so a link to a file passes it and needs the second test to be
    // left out.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    auto kind = discovery::file_kind_from_path(it->path());
    if (kind) out.push_back({it->path(), *kind});
  }
}

} // namespace

std::vector<Input> collect_inputs(const std::vector<fs::path>& roots) {
  std::vector<Input> inputs;
  for (const fs::path& root : roots)
    collect(root, inputs);
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.path < b.path; });
  return inputs;
}

std::optional<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file sets the fail bit of ss, not of in, so it gives an empty string rather than
  // nothing.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

} // namespace quorvel::corpus
