// The cost of honouring a document's own definitions: one parse against the two-pass parse
// over the .sty files of the TeX installation (most need one pass), the definition scan alone
// over trees parsed beforehand, and the scan on documents built to make it slow (long chains
// of references and deep nesting), which must stay linear.
#include "corpus.hpp"
#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "declarations/scan.hpp"
#include "document/two_pass.hpp"
#include "parser/parse.hpp"
#include "semantic/define/command_walk.hpp"
#include "semantic/define/definition_sites.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "semantic/signature.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using quorvel::declarations::ParseDeclarations;
using quorvel::declarations::ResolvedDeclarations;

const std::vector<std::string>& sty_files() {
  return quorvel::bench::texlive_files("tex/latex", ".sty");
}

void BM_OneParseStyFiles(benchmark::State& state) {
  const std::vector<std::string>& files = sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ParseDeclarations none;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : files) {
      const auto output = quorvel::parser::parse(text, none, {.at_letter = true});
      bytes += text.size();
      benchmark::DoNotOptimize(output.green.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_OneParseStyFiles)->Unit(benchmark::kMillisecond);

void BM_TwoPassParseStyFiles(benchmark::State& state) {
  const std::vector<std::string>& files = sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ResolvedDeclarations none;
  std::size_t bytes = 0;
  std::size_t twice = 0;
  std::size_t regrammar = 0;
  for (auto _ : state) {
    twice = 0;
    regrammar = 0;
    for (const std::string& text : files) {
      const auto result = quorvel::document::two_pass_parse(text, none, {.at_letter = true});
      twice += result.second_parse ? 1 : 0;
      regrammar += result.second_parse && !result.first_tree_reused ? 1 : 0;
      bytes += text.size();
      benchmark::DoNotOptimize(result.output.green.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["second parses"] = static_cast<double>(twice);
  state.counters["grammar reruns"] = static_cast<double>(regrammar);
}
BENCHMARK(BM_TwoPassParseStyFiles)->Unit(benchmark::kMillisecond);

// Trees of the corpus, parsed once per process.
const std::vector<quorvel::parser::ParseOutput>& sty_trees() {
  static const std::vector<quorvel::parser::ParseOutput> trees = [] {
    std::vector<quorvel::parser::ParseOutput> out;
    const ParseDeclarations none;
    for (const std::string& text : sty_files())
      out.push_back(quorvel::parser::parse(text, none, {.at_letter = true}));
    return out;
  }();
  return trees;
}

std::size_t total_bytes(const std::vector<std::string>& files) {
  std::size_t bytes = 0;
  for (const std::string& text : files)
    bytes += text.size();
  return bytes;
}

// The whole scan of the parse declarations as the two-pass parse runs it (with the text at
// hand): the definition scan and, where a document defines delimiter commands, the count of
// their uses.
void BM_DefinitionScanStyFiles(benchmark::State& state) {
  const auto& trees = sty_trees();
  if (trees.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const std::vector<std::string>& files = sty_files();
  const std::size_t bytes = total_bytes(files);
  for (auto _ : state) {
    for (std::size_t i = 0; i < trees.size(); ++i) {
      benchmark::DoNotOptimize(
          quorvel::declarations::scan_parse_declarations(trees[i].syntax(), files[i]));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(trees.size());
}
BENCHMARK(BM_DefinitionScanStyFiles)->Unit(benchmark::kMillisecond);

// The text pass that every scan starts with, alone. "flagged" counts the files whose text
// leaves the scan of the tree to go on (the others contribute nothing to the parse sets).
void BM_DefinitionSitesStyFiles(benchmark::State& state) {
  const std::vector<std::string>& files = sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  std::size_t flagged = 0;
  for (auto _ : state) {
    flagged = 0;
    for (const std::string& text : files) {
      const auto sites = quorvel::semantic::define::find_definition_sites(text, 0);
      flagged += !sites.offsets.empty() &&
                         (sites.may_change_catcodes || sites.verbatim_environment_site ||
                          sites.may_redefine_verbatim_builtin || sites.may_define_delimiter)
                     ? 1
                     : 0;
      benchmark::DoNotOptimize(sites.offsets.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(files)));
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["flagged"] = static_cast<double>(flagged);
}
BENCHMARK(BM_DefinitionSitesStyFiles)->Unit(benchmark::kMillisecond);

std::string letters(std::size_t i) {
  std::string name;
  do {
    name += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i != 0);
  return name;
}

std::string reference_chain(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += "\\def\\c" + letters(i) + "#1{\\c" + letters(i + 1) + " x}\n";
  }
  text += "\\def\\c" + letters(n) + "{\\@sanitize}\n";
  return text;
}

// A chain of n commands, each referencing the next, the last changing category codes: the
// change must reach the first without following the chain once per name. The work per
// definition is constant (the instruction count grows tenfold from 10,000 to 100,000); the
// time per definition grows once the tree and the name tables outgrow the caches, as it does
// for the plain walk below.
void BM_DefinitionScanReferenceChain(benchmark::State& state) {
  const std::string text = reference_chain(static_cast<std::size_t>(state.range(0)));
  const auto tree =
      quorvel::parser::parse(text, ParseDeclarations{}, quorvel::parser::ParseFlags{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::semantic::define::scan_signatures(tree.syntax()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DefinitionScanReferenceChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The yardstick for the chain: a walk over the same tree's commands that puts each name into a
// table, the memory traffic of a scan without its work.
void BM_CommandWalkReferenceChain(benchmark::State& state) {
  const std::string text = reference_chain(static_cast<std::size_t>(state.range(0)));
  const auto tree =
      quorvel::parser::parse(text, ParseDeclarations{}, quorvel::parser::ParseFlags{});
  for (auto _ : state) {
    quorvel::semantic::NameMap<bool> names;
    quorvel::semantic::define::CommandWalk walk(tree.syntax());
    while (walk.next()) {
      if (auto name = walk.name()) names.try_emplace(quorvel::tree::CompactString(*name), true);
    }
    benchmark::DoNotOptimize(names.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CommandWalkReferenceChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Definitions nested as deeply as the parser nests (its cap is 1000 levels), repeated side by
// side: every body holds all the bodies inside it.
void BM_DefinitionScanNested(benchmark::State& state) {
  const auto copies = static_cast<std::size_t>(state.range(0));
  std::string one;
  constexpr std::size_t kDepth = 400;
  for (std::size_t i = 0; i < kDepth; ++i)
    one += "\\newcommand{\\n" + letters(i) + "}[1]{\\catcode`\\%=11 ";
  one += "\\@sanitize";
  one += std::string(kDepth, '}');
  one += '\n';
  std::string text;
  for (std::size_t i = 0; i < copies; ++i)
    text += one;
  const auto tree =
      quorvel::parser::parse(text, ParseDeclarations{}, quorvel::parser::ParseFlags{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::semantic::define::scan_signatures(tree.syntax()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DefinitionScanNested)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
