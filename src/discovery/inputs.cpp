/*
 * Puts the list of discovered files in order, removes repeats and words the discovery errors.
 * `walk_inputs` sorts first, because `dedup_inputs` compares neighbours only. `dedup_canonical`
 * comes last and asks the file system, so it also catches different spellings of one file.
 */
#include "discovery/inputs.hpp"

#include "discovery/path_components.hpp"
#include "io/display_path.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <unordered_set>

namespace quorvel::discovery {

namespace {

// `realpath` with a null buffer allocates its result with `malloc`, so it must go back through
// `free`.
struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

} // namespace

std::string discovery_error_text(const DiscoveryError& error) {
  if (const auto* unsupported = std::get_if<UnsupportedInput>(&error)) {
    return fmt::format("input file {} is not a .tex, .sty, .cls, .dtx, .ins, or .bib file",
                       io::display_path(unsupported->path));
  }
  const auto& failed = std::get<ScanFailed>(error);
  return fmt::format("failed while scanning {}: {}", io::display_path(failed.path), failed.message);
}

void sort_inputs(std::vector<InputFile>& inputs) {
  std::stable_sort(inputs.begin(), inputs.end(), [](const InputFile& a, const InputFile& b) {
    const int by_path = compare_paths(a.path.native(), b.path.native());
    if (by_path != 0) return by_path < 0;
    return a.kind < b.kind;
  });
}

void dedup_inputs(std::vector<InputFile>& inputs) {
  const auto last =
      std::unique(inputs.begin(), inputs.end(), [](const InputFile& a, const InputFile& b) {
        return a.kind == b.kind && paths_equal(a.path.native(), b.path.native());
      });
  inputs.erase(last, inputs.end());
}

void dedup_canonical(std::vector<InputFile>& inputs) {
  std::unordered_set<std::string> seen;
  std::vector<InputFile> kept;
  kept.reserve(inputs.size());
  for (InputFile& input : inputs) {
    const std::unique_ptr<char, FreeDeleter> canonical(::realpath(input.path.c_str(), nullptr));
    // A null result skips the set, so unresolved entries stay. For the others `insert` reports
    // false when the path was seen, which keeps the first spelling in list order.
    if (canonical && !seen.insert(canonical.get()).second) continue;
    kept.push_back(std::move(input));
  }
  inputs = std::move(kept);
}

} // namespace quorvel::discovery
