// Lexer throughput over the .sty files of the TeX installation, and on input built to make
// look-aheads fail (which must stay linear).
#include "corpus.hpp"
#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::declarations::ParseDeclarations;
using quorvel::parser::lexer::lex;

void lex_corpus(benchmark::State& state, const std::string& extension, bool at_letter, bool dtx) {
  const std::vector<std::string>& files =
      quorvel::bench::texlive_files(extension == ".sty" ? "tex/latex" : "source/latex", extension);
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ParseDeclarations declarations;
  std::size_t bytes = 0;
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& text : files) {
      const auto result = lex(text, declarations, {.at_letter = at_letter, .dtx = dtx});
      tokens += result.size();
      bytes += text.size();
      benchmark::DoNotOptimize(result.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["bytes/token"] = tokens ? static_cast<double>(bytes) / tokens : 0.0;
}

void BM_LexStyFiles(benchmark::State& state) {
  lex_corpus(state, ".sty", true, false);
}
BENCHMARK(BM_LexStyFiles)->Unit(benchmark::kMillisecond);

void BM_LexDtxFiles(benchmark::State& state) {
  lex_corpus(state, ".dtx", false, true);
}
BENCHMARK(BM_LexDtxFiles)->Unit(benchmark::kMillisecond);

// Verbatim commands and arguments whose groups never close, `\begin{` without a `}`, `\verb`
// without its twin, on one long line: every look-ahead fails and the text it covered must not
// be scanned again.
void BM_LexUnclosedOpeners(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0)))
    text += "\\href{[\\url{x \\begin{ \\verb+ \\documentclass[ \\begin{macro}{{ \\begin{macro}[ ";
  const ParseDeclarations declarations;
  for (auto _ : state)
    benchmark::DoNotOptimize(lex(text, declarations, quorvel::parser::ParseFlags{}).data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexUnclosedOpeners)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Unit(benchmark::kMillisecond);

} // namespace
