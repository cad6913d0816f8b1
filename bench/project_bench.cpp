// The project model: the TeX installation index built from the `ls-R` databases and loaded from
// its cache, and the project lint pass over many files against linting them one by one.
#include "commands/lint_document.hpp"
#include "commands/lint_project_pass.hpp"
#include "corpus.hpp"
#include "project/texmf_index.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quorvel::project::texmf::TexmfConfig;
using quorvel::project::texmf::TexmfIndex;

// Times two ways to get the TeX installation index, scanning the roots or loading a cache, and two
// ways to lint the same documents, in one pass or one pass per file. The root search and the
// collecting of documents happen before the timed loops, so each pair differs only in the work
// under test.
std::vector<std::string> installation_roots() {
  return quorvel::project::texmf::find_roots(TexmfConfig{{}, true, true}, {});
}

void BM_TexmfIndexFromLsR(benchmark::State& state) {
  const std::vector<std::string> roots = installation_roots();
  std::size_t files = 0;
  for (auto _ : state) {
    // A new index per iteration makes every scan start from empty; the files counter therefore
    // reports the last scan, not a sum.
    TexmfIndex index;
    quorvel::project::texmf::scan_roots(roots, index);
    files = index.files.size();
    benchmark::DoNotOptimize(index.files.size());
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_TexmfIndexFromLsR)->Unit(benchmark::kMillisecond);

void BM_TexmfIndexFromCache(benchmark::State& state) {
  // mkdtemp() replaces the six trailing X characters in place, so dir must be a mutable string and
  // afterwards holds the real directory name.
  std::string dir = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  // The roots are resolved once and handed over in the config. The priming call and the timed
  // calls share this config and these places, so that the timed ones can find the cache just
  // written.
  const TexmfConfig config{installation_roots(), true, false};
  const quorvel::project::texmf::IndexPlaces places{std::nullopt, dir};
  quorvel::project::texmf::build_index(config, places); // writes the cache
  for (auto _ : state) {
    const TexmfIndex index = quorvel::project::texmf::build_index(config, places);
    benchmark::DoNotOptimize(index.files.size());
  }
  // The error_code overload keeps a failed clean-up from throwing once the measurement is done.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_TexmfIndexFromCache)->Unit(benchmark::kMillisecond);

std::vector<quorvel::commands::LintDocument> project_documents() {
  const std::vector<std::string> texts = quorvel::bench::texlive_files("source/latex", ".tex");
  std::vector<quorvel::commands::LintDocument> documents;
  // Stops at 100 documents, or earlier when fewer files are found; the index keeps the paths
  // distinct, from p/doc0.tex to p/doc99.tex.
  for (std::size_t i = 0; i < texts.size() && documents.size() < 100; ++i) {
    documents.push_back(
        {"p/doc" + std::to_string(i) + ".tex", texts[i], quorvel::discovery::FileKind::Tex});
  }
  return documents;
}

// A hundred files as one project, against the same files linted one pass each.
void BM_LintProjectPass(benchmark::State& state) {
  static const quorvel::declarations::ResolvedDeclarations kNone;
  const auto documents = project_documents();
  for (auto _ : state) {
    const auto found = quorvel::commands::lint_project_pass(documents, kNone);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_LintProjectPass)->Unit(benchmark::kMillisecond);

void BM_LintOneByOne(benchmark::State& state) {
  static const quorvel::declarations::ResolvedDeclarations kNone;
  const auto documents = project_documents();
  for (auto _ : state) {
    // Each call sees a project of a single document, so set-up done per pass is paid once per file
    // here and once in total in BM_LintProjectPass.
    for (const auto& document : documents) {
      const auto found = quorvel::commands::lint_project_pass({document}, kNone);
      benchmark::DoNotOptimize(found.data());
    }
  }
}
BENCHMARK(BM_LintOneByOne)->Unit(benchmark::kMillisecond);

} // namespace
