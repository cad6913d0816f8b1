// Input discovery over the TeX installation ($QUORVEL_TEXMF, else
// /usr/share/texlive/texmf-dist): the directory walk with the default exclude pattern, the same
// with a longer list of patterns, and the pattern matcher alone.
#include "discovery/gitignore.hpp"
#include "discovery/walk.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quorvel::discovery;

// A variable that is set but empty counts as unset, so the default path applies.
std::filesystem::path texmf_root() {
  const char* configured = std::getenv("QUORVEL_TEXMF");
  return configured && *configured ? configured : "/usr/share/texlive/texmf-dist";
}

// Shared body of the two walk benchmarks. The root check and the matcher come before the loop, so
// neither is timed, and a missing installation or a bad pattern ends in a skip with a message.
void discover(benchmark::State& state, const std::vector<std::string>& patterns) {
  const std::filesystem::path root = texmf_root();
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    state.SkipWithError("no TeX installation to walk");
    return;
  }
  const auto matcher = build_exclude_matcher(std::filesystem::current_path(), patterns);
  if (!matcher) {
    state.SkipWithError("invalid pattern");
    return;
  }
  std::size_t files = 0;
  for (auto _ : state) {
    const auto found = walk_inputs({root}, *matcher, WalkOptions{});
    if (!found) {
      state.SkipWithError(discovery_error_text(found.error()).c_str());
      return;
    }
    // Overwritten, not summed: the counter reports the files of one walk, whatever the number of
    // iterations.
    files = found->size();
    benchmark::DoNotOptimize(found->data());
  }
  state.counters["files"] = static_cast<double>(files);
}

void BM_DiscoverTexlive(benchmark::State& state) {
  discover(state, {".git/"});
}
BENCHMARK(BM_DiscoverTexlive)->Unit(benchmark::kMillisecond);

// The root and walk options match BM_DiscoverTexlive, so the two differ only in their pattern
// lists.
void BM_DiscoverTexliveManyPatterns(benchmark::State& state) {
  discover(state,
           {".git/", "build/", "*.log.tex", "/out/", "**/generated/**", "doc/**/*.bak.tex",
            "[Tt]emp*.tex", "!keep.tex", "tmp-*/", "*~", "node_modules/", "**/fixtures/*.bib"});
}
BENCHMARK(BM_DiscoverTexliveManyPatterns)->Unit(benchmark::kMillisecond);

// Parses the rules once, then times matching on fixed strings without touching the disk. Each
// iteration matches all eight paths, so the item rate is paths per second, not passes over the
// list.
void BM_IgnoreRulesMatch(benchmark::State& state) {
  IgnoreRules rules;
  rules.add_file_text("*.log\nbuild/\n/out/\ndocs/**/draft-*.tex\ngen/*\n!gen/keep.tex\n"
                      "[Tt]emp*.tex\nfoo/**/\n**/cache/\n*.aux\n");
  const std::vector<std::string> paths = {
      "a.tex",        "docs/x/y/draft-3.tex",
      "gen/keep.tex", "deep/er/path/to/some/file.sty",
      "Temp1.tex",    "very/long/directory/name/with/many/parts/cache",
      "notes.aux",    "src/main.tex"};
  std::size_t matched = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      matched += rules.match(path, path.ends_with("cache")) != IgnoreMatch::None;
    }
  }
  // Keeps the sum observable, so the compiler cannot discard the matching as unused work.
  benchmark::DoNotOptimize(matched);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_IgnoreRulesMatch);

} // namespace
