// Parse throughput (lexer, grammar and tree builder) over the .sty files of the TeX
// installation, the grammar alone over the same tokens, and a linearity check: parsing a
// concatenation of ten copies of a set of files must take about ten times as long as one copy,
// and a long run of formula openers must parse in linear time.
#include "corpus.hpp"
#include "declarations/parse_declarations.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"
#include "parser/parse.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using quorvel::declarations::ParseDeclarations;

const std::vector<std::string>& sty_files() {
  return quorvel::bench::texlive_files("tex/latex", ".sty");
}

void BM_ParseStyFiles(benchmark::State& state) {
  const std::vector<std::string>& files = sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ParseDeclarations none;
  std::size_t bytes = 0;
  std::size_t errors = 0;
  for (auto _ : state) {
    for (const std::string& text : files) {
      const auto output = quorvel::parser::parse(text, none, {.at_letter = true});
      errors += output.errors.size();
      bytes += text.size();
      benchmark::DoNotOptimize(output.green.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["errors/pass"] =
      static_cast<double>(errors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseStyFiles)->Unit(benchmark::kMillisecond);

// The grammar alone (pre-scan and descent), over tokens lexed once.
void BM_GrammarStyFiles(benchmark::State& state) {
  const std::vector<std::string>& files = sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ParseDeclarations none;
  std::vector<std::vector<quorvel::parser::Token>> tokens;
  std::size_t total = 0;
  for (const std::string& text : files) {
    tokens.push_back(quorvel::parser::lexer::lex(text, none, {.at_letter = true}));
    total += text.size();
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& list : tokens) {
      const auto output = quorvel::parser::grammar::parse(list, none);
      benchmark::DoNotOptimize(output.events.data());
    }
    bytes += total;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_GrammarStyFiles)->Unit(benchmark::kMillisecond);

// One text made of a fixed set of files (every 20th .sty file), repeated `copies` times.
std::string concatenation(std::size_t copies) {
  const std::vector<std::string>& files = sty_files();
  std::string one;
  for (std::size_t i = 0; i < files.size(); i += 20)
    one += files[i] + "\n";
  std::string all;
  all.reserve(one.size() * copies);
  for (std::size_t i = 0; i < copies; ++i)
    all += one;
  return all;
}

// Compare the time per byte of Arg(1) and Arg(10): it must stay about the same.
void BM_ParseConcatenation(benchmark::State& state) {
  if (sty_files().empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const std::string text = concatenation(static_cast<std::size_t>(state.range(0)));
  const ParseDeclarations none;
  for (auto _ : state) {
    const auto output = quorvel::parser::parse(text, none, {.at_letter = true});
    benchmark::DoNotOptimize(output.green.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) *
                          static_cast<std::int64_t>(state.iterations()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseConcatenation)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A run of 80,000 formula openers and one closer: the closer lookahead must stay linear in
// the length of the run (Arg 0: `\\(` .. `\\)`, Arg 1: `\\[` .. `\\]`).
void BM_ParseOpenerRun(benchmark::State& state) {
  const bool display = state.range(0) == 1;
  std::string text;
  text.reserve(160'002);
  for (int i = 0; i < 80'000; ++i)
    text += display ? "\\[" : "\\(";
  text += display ? "\\]" : "\\)";
  const ParseDeclarations none;
  for (auto _ : state) {
    const auto output = quorvel::parser::parse(text, none, quorvel::parser::ParseFlags{});
    benchmark::DoNotOptimize(output.green.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) *
                          static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseOpenerRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
