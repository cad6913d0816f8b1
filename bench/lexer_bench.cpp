// Lexer throughput over the .sty files of the TeX installation, and on input built to make
// look-aheads fail (which must stay linear).
#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"
#include "unicode/utf8.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quorvel::declarations::ParseDeclarations;
using quorvel::parser::lexer::lex;

fs::path texmf() {
  const char* root = std::getenv("QUORVEL_TEXMF");
  return root && *root ? root : "/usr/share/texlive/texmf-dist";
}

// Every UTF-8 file with the extension under a folder of the TeX installation, read once:
// packages under tex/latex, documented sources under source/latex.
const std::vector<std::string>& corpus(const std::string& extension) {
  static std::vector<std::string> sty;
  static std::vector<std::string> dtx;
  const bool is_sty = extension == ".sty";
  std::vector<std::string>& files = is_sty ? sty : dtx;
  if (!files.empty()) return files;
  const fs::path folder = texmf() / (is_sty ? "tex" : "source") / "latex";
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (quorvel::unicode::is_valid_utf8(text.str())) files.push_back(std::move(text).str());
  }
  return files;
}

void lex_corpus(benchmark::State& state, const std::string& extension, bool at_letter, bool dtx) {
  const std::vector<std::string>& files = corpus(extension);
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  const ParseDeclarations declarations;
  std::size_t bytes = 0;
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& text : files) {
      const auto result = lex(text, declarations, at_letter, dtx);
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
    benchmark::DoNotOptimize(lex(text, declarations, false, false).data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexUnclosedOpeners)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

} // namespace
