// The per-document analyses over trees parsed beforehand: the semantic model and the outline
// of the .sty files and of the .tex documents of the TeX installation (both one walk over the
// tree), and the look-ups of the compiled-in name lists and catalogue.
#include "corpus.hpp"
#include "data/embedded.hpp"
#include "declarations/parse_declarations.hpp"
#include "model/model.hpp"
#include "parser/parse.hpp"
#include "semantic/completion.hpp"
#include "semantic/outline.hpp"
#include "semantic/packages.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using quorvel::parser::ParseOutput;

// One set of parsed files. The byte count sums the lengths of the source texts, not the size of
// the trees, so throughput is reported per byte of source.
struct Corpus {
  std::vector<ParseOutput> trees;
  std::size_t bytes = 0;
};

// Parses on the first call for a key and keeps the trees for the process, since the benchmark
// library may enter a function several times while it settles the iteration count. The returned
// reference points into a vector: it holds only until a call with a new key adds an entry, which
// may move the others.
const Corpus& parsed(std::string_view folder, std::string_view extension, bool at_letter,
                     bool dtx = false) {
  static std::vector<std::pair<std::string, Corpus>> cache;
  // The key leaves out at_letter and dtx, so a folder and extension must go with one setting of
  // the flags: "tex/latex.sty" is requested with at_letter true only.
  const std::string key = std::string(folder) + std::string(extension);
  for (const auto& [name, corpus] : cache) {
    if (name == key) return corpus;
  }
  Corpus corpus;
  const quorvel::declarations::ParseDeclarations none;
  for (const std::string& text : quorvel::bench::texlive_files(folder, extension)) {
    corpus.trees.push_back(quorvel::parser::parse(text, none, at_letter, dtx));
    corpus.bytes += text.size();
  }
  // A corpus without files is stored too, so later calls for that key do not ask for the files
  // again.
  cache.emplace_back(key, std::move(corpus));
  return cache.back().second;
}

const Corpus& sty_trees() {
  return parsed("tex/latex", ".sty", true);
}
const Corpus& tex_trees() {
  return parsed("tex/latex", ".tex", false);
}
const Corpus& dtx_trees() {
  return parsed("source/latex", ".dtx", true, true);
}

// Times one analysis over each tree of a corpus. The caller fetches the corpus first, so parsing
// stays outside the timed loop, while the call to syntax() falls inside it.
template <class Analysis>
void run_over(benchmark::State& state, const Corpus& corpus, Analysis analysis) {
  // SkipWithError only marks the run as failed and does not leave the function, hence the return.
  if (corpus.trees.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const ParseOutput& output : corpus.trees)
      analysis(output.syntax());
    // Adds up over the iterations because the library expects the total of the run: 5,000 bytes
    // walked 3 times are reported as 15,000.
    bytes += corpus.bytes;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(corpus.trees.size());
}

void model(const quorvel::tree::SyntaxNode& root) {
  auto m = quorvel::semantic::SemanticModel::build_default(root);
  // Handing over the pointer keeps the compiler from dropping the model as unused.
  benchmark::DoNotOptimize(m.labels.data());
}

void outline(const quorvel::tree::SyntaxNode& root) {
  auto items = quorvel::semantic::document_symbols(root);
  benchmark::DoNotOptimize(items.data());
}

void BM_SemanticModelSty(benchmark::State& state) {
  run_over(state, sty_trees(), model);
}
BENCHMARK(BM_SemanticModelSty)->Unit(benchmark::kMillisecond);

void BM_SemanticModelTex(benchmark::State& state) {
  run_over(state, tex_trees(), model);
}
BENCHMARK(BM_SemanticModelTex)->Unit(benchmark::kMillisecond);

void BM_SemanticModelDtx(benchmark::State& state) {
  run_over(state, dtx_trees(), model);
}
BENCHMARK(BM_SemanticModelDtx)->Unit(benchmark::kMillisecond);

void BM_OutlineSty(benchmark::State& state) {
  run_over(state, sty_trees(), outline);
}
BENCHMARK(BM_OutlineSty)->Unit(benchmark::kMillisecond);

void BM_OutlineTex(benchmark::State& state) {
  run_over(state, tex_trees(), outline);
}
BENCHMARK(BM_OutlineTex)->Unit(benchmark::kMillisecond);

void BM_OutlineDtx(benchmark::State& state) {
  run_over(state, dtx_trees(), outline);
}
BENCHMARK(BM_OutlineDtx)->Unit(benchmark::kMillisecond);

// A catalogue look-up of every listed name, and of as many names that are not listed.
void BM_PackageCatalogueLookup(benchmark::State& state) {
  const auto names = quorvel::semantic::completion::package_names();
  std::vector<std::string> missing;
  for (const std::string_view name : names)
    missing.push_back(std::string(name) + ".sty");
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string_view name : names)
      found += quorvel::semantic::packages::lookup(name).has_value() ? 1 : 0;
    for (const std::string& name : missing)
      found += quorvel::semantic::packages::lookup(name).has_value() ? 1 : 0;
  }
  benchmark::DoNotOptimize(found);
  // Two look-ups per name and iteration: 3 names over 10 iterations give 60 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(2 * names.size()));
}
BENCHMARK(BM_PackageCatalogueLookup);

// What the first use of the package list costs: the views of every name of the compiled-in text.
void BM_PackageNamesFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    // Calls read_name_list directly, so the text is read anew in each iteration.
    auto names = quorvel::semantic::completion::read_name_list(quorvel::data::package_names_txt());
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_PackageNamesFirstUse)->Unit(benchmark::kMicrosecond);

} // namespace
