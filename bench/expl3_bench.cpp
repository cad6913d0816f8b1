// Throughput of the expl3 statement analysis over the expl3 code of the TeX installation: every
// element list (the children of every node) of the packages written in expl3, and a long run of
// unfinished definitions whose parameter texts never find a body.
#include "corpus.hpp"
#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "semantic/expl3.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quorvel::semantic::expl3::argument_roles;
using quorvel::tree::SyntaxElement;

// The parsed files and the element lists of all their nodes, built once per process.
struct ElementLists {
  std::vector<quorvel::parser::ParseOutput> trees;
  std::vector<std::vector<SyntaxElement>> lists;
  std::size_t bytes = 0;
  std::size_t elements = 0;
};

ElementLists collect(std::string_view folder, std::string_view extension, bool at_letter,
                     bool dtx) {
  ElementLists out;
  const quorvel::declarations::ParseDeclarations declarations;
  for (const std::string& text : quorvel::bench::texlive_files(folder, extension)) {
    // Packages written in expl3 throughout, or documented sources that switch to it.
    if (text.find("\\ProvidesExplPackage") == std::string::npos &&
        text.find("\\ExplSyntaxOn") == std::string::npos) {
      continue;
    }
    out.trees.push_back(
        quorvel::parser::parse(text, declarations, {.at_letter = at_letter, .dtx = dtx}));
    out.bytes += text.size();
    for (const auto& node : out.trees.back().syntax().descendants()) {
      std::vector<SyntaxElement> list;
      for (auto e : node.children_with_tokens())
        list.push_back(e);
      out.elements += list.size();
      if (!list.empty()) out.lists.push_back(std::move(list));
    }
  }
  return out;
}

void run_roles(benchmark::State& state, const ElementLists& corpus) {
  if (corpus.lists.empty()) {
    state.SkipWithError("no expl3 files under the TeX installation");
    return;
  }
  for (auto _ : state) {
    for (const auto& list : corpus.lists)
      benchmark::DoNotOptimize(argument_roles(list).data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.bytes));
  state.counters["files"] = static_cast<double>(corpus.trees.size());
  state.counters["lists"] = static_cast<double>(corpus.lists.size());
  state.counters["elements"] = static_cast<double>(corpus.elements);
}

// The same lists as green elements: the analysis alone, without reading the element cursors
// (which a caller has at hand: it has just collected them).
void run_roles_green(benchmark::State& state, const ElementLists& corpus) {
  if (corpus.lists.empty()) {
    state.SkipWithError("no expl3 files under the TeX installation");
    return;
  }
  std::vector<std::vector<const quorvel::tree::GreenElement*>> greens;
  greens.reserve(corpus.lists.size());
  for (const auto& list : corpus.lists)
    greens.push_back(quorvel::semantic::expl3::green_elements(list));
  for (auto _ : state) {
    for (const auto& list : greens)
      benchmark::DoNotOptimize(argument_roles(quorvel::semantic::expl3::GreenList(list)).data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.bytes));
}

const ElementLists& sty_corpus() {
  static const ElementLists corpus = collect("tex/latex", ".sty", true, false);
  return corpus;
}

const ElementLists& dtx_corpus() {
  static const ElementLists corpus = collect("source/latex", ".dtx", false, true);
  return corpus;
}

void BM_Expl3RolesSty(benchmark::State& state) {
  run_roles(state, sty_corpus());
}
BENCHMARK(BM_Expl3RolesSty)->Unit(benchmark::kMillisecond);

void BM_Expl3RolesStyGreen(benchmark::State& state) {
  run_roles_green(state, sty_corpus());
}
BENCHMARK(BM_Expl3RolesStyGreen)->Unit(benchmark::kMillisecond);

void BM_Expl3RolesDtx(benchmark::State& state) {
  run_roles(state, dtx_corpus());
}
BENCHMARK(BM_Expl3RolesDtx)->Unit(benchmark::kMillisecond);

// As a formatter meets the lists: each node's children collected just before the analysis,
// against collecting alone; the difference is what the analysis adds for lists at hand.
void collect_and_analyse(benchmark::State& state, bool analyse) {
  const ElementLists& corpus = sty_corpus();
  std::vector<SyntaxElement> list;
  for (auto _ : state) {
    for (const auto& tree : corpus.trees) {
      for (const auto& node : tree.syntax().descendants()) {
        list.clear();
        for (auto e : node.children_with_tokens())
          list.push_back(e);
        if (analyse) {
          benchmark::DoNotOptimize(argument_roles(list).data());
        } else {
          benchmark::DoNotOptimize(list.data());
        }
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.bytes));
}

void BM_Expl3CollectAndRolesSty(benchmark::State& state) {
  collect_and_analyse(state, true);
}
BENCHMARK(BM_Expl3CollectAndRolesSty)->Unit(benchmark::kMillisecond);

void BM_Expl3CollectOnlySty(benchmark::State& state) {
  collect_and_analyse(state, false);
}
BENCHMARK(BM_Expl3CollectOnlySty)->Unit(benchmark::kMillisecond);

// Lines of definitions without a body and no group anywhere after them: each parameter text
// runs to the end of the list. The time per byte must not grow with the length.
void BM_Expl3UnfinishedDefinitions(benchmark::State& state) {
  std::string text = "\\ExplSyntaxOn\n";
  while (text.size() < static_cast<std::size_t>(state.range(0)))
    text += "\\cs_set:Npn \\l_x x y\n";
  const quorvel::declarations::ParseDeclarations declarations;
  const auto tree = quorvel::parser::parse(text, declarations, quorvel::parser::ParseFlags{});
  std::vector<std::vector<SyntaxElement>> lists;
  for (const auto& node : tree.syntax().descendants()) {
    std::vector<SyntaxElement> list;
    for (auto e : node.children_with_tokens())
      list.push_back(e);
    lists.push_back(std::move(list));
  }
  for (auto _ : state) {
    for (const auto& list : lists)
      benchmark::DoNotOptimize(argument_roles(list).data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Expl3UnfinishedDefinitions)
    ->Arg(1 << 14)
    ->Arg(1 << 17)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace
