// BibTeX throughput on the bibliographies of the TeX installation (`bibtex/bib`: the large
// collections of tugboat.bib, font.bib, typeset.bib and their kin, and the biblatex examples):
// the whole parse, and the lexer, the grammar and the tree builder alone; formatting files made
// of a given number of real entries (the installation's entries in path order, repeated as
// needed), to show that the time grows linearly with the entries.
#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "bibtex/format.hpp"
#include "corpus.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& bib_files() {
  return quorvel::bench::texlive_files("bibtex/bib", ".bib");
}

std::size_t total_bytes(const std::vector<std::string>& texts) {
  std::size_t bytes = 0;
  for (const std::string& text : texts)
    bytes += text.size();
  return bytes;
}

bool have_inputs(benchmark::State& state) {
  if (!bib_files().empty()) return true;
  state.SkipWithError("no .bib files under the TeX installation (texlive-bibtex-extra)");
  return false;
}

void BM_BibParseFiles(benchmark::State& state) {
  if (!have_inputs(state)) return;
  std::size_t errors = 0;
  for (auto _ : state) {
    for (const std::string& text : bib_files()) {
      const quorvel::bib::Parse parse = quorvel::bib::parse(text);
      errors += parse.errors.size();
      benchmark::DoNotOptimize(parse.green.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total_bytes(bib_files()) * state.iterations()));
  state.counters["files"] = static_cast<double>(bib_files().size());
  state.counters["errors/pass"] =
      static_cast<double>(errors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BibParseFiles)->Unit(benchmark::kMillisecond);

void BM_BibLexFiles(benchmark::State& state) {
  if (!have_inputs(state)) return;
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& text : bib_files()) {
      const auto lexed = quorvel::bib::lexer::lex(text);
      tokens += lexed.size();
      benchmark::DoNotOptimize(lexed.data());
    }
  }
  const std::size_t bytes = total_bytes(bib_files());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["bytes/token"] =
      static_cast<double>(bytes * state.iterations()) / static_cast<double>(tokens);
}
BENCHMARK(BM_BibLexFiles)->Unit(benchmark::kMillisecond);

// The grammar alone, and the tree builder alone, over tokens lexed once.
void BM_BibGrammarFiles(benchmark::State& state) {
  if (!have_inputs(state)) return;
  std::vector<std::vector<quorvel::bib::Token>> tokens;
  for (const std::string& text : bib_files())
    tokens.push_back(quorvel::bib::lexer::lex(text));
  for (auto _ : state) {
    for (const auto& list : tokens) {
      auto output = quorvel::bib::grammar::parse(list);
      benchmark::DoNotOptimize(output.events.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total_bytes(bib_files()) * state.iterations()));
}
BENCHMARK(BM_BibGrammarFiles)->Unit(benchmark::kMillisecond);

void BM_BibBuildTreeFiles(benchmark::State& state) {
  if (!have_inputs(state)) return;
  std::vector<std::vector<quorvel::bib::Token>> tokens;
  std::vector<std::vector<quorvel::bib::Event>> events;
  for (const std::string& text : bib_files()) {
    tokens.push_back(quorvel::bib::lexer::lex(text));
    events.push_back(quorvel::bib::grammar::parse(tokens.back()).events);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      auto root = quorvel::bib::tree_builder::build(tokens[i], events[i]);
      benchmark::DoNotOptimize(root.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total_bytes(bib_files()) * state.iterations()));
}
BENCHMARK(BM_BibBuildTreeFiles)->Unit(benchmark::kMillisecond);

// A text of the first `entries` ENTRY nodes of the installation's bibliographies (with the
// @string, @preamble and @comment entries and junk among them), repeating them when they run out.
std::string text_with_entries(std::size_t entries) {
  std::vector<std::string> nodes;
  std::vector<bool> is_entry;
  for (const std::string& file : bib_files()) {
    const quorvel::bib::Parse parse = quorvel::bib::parse(file);
    if (!parse.errors.empty()) continue;
    for (const auto& node : parse.syntax().children()) {
      nodes.push_back(node.text());
      is_entry.push_back(quorvel::bib::syntax::kind_of(node) == quorvel::bib::SyntaxKind::ENTRY);
    }
  }
  std::string text;
  std::size_t taken = 0;
  for (std::size_t i = 0; taken < entries && !nodes.empty(); i = (i + 1) % nodes.size()) {
    text += nodes[i];
    text += '\n';
    if (is_entry[i]) ++taken;
  }
  return text;
}

// Parse and format, as `quorvel format refs.bib` does.
void BM_BibFormatEntries(benchmark::State& state) {
  if (!have_inputs(state)) return;
  const std::string text = text_with_entries(static_cast<std::size_t>(state.range(0)));
  const quorvel::formatter::LayoutOptions options;
  for (auto _ : state) {
    auto formatted = quorvel::bib::formatter::format(text, options);
    if (!formatted) {
      state.SkipWithError("the text does not format");
      return;
    }
    benchmark::DoNotOptimize(formatted->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
  state.counters["entries/s"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_BibFormatEntries)->Arg(1'000)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

// Formatting alone, over a tree parsed beforehand.
void BM_BibFormatTree(benchmark::State& state) {
  if (!have_inputs(state)) return;
  const std::string text = text_with_entries(10'000);
  const quorvel::bib::Parse parse = quorvel::bib::parse(text);
  const quorvel::formatter::LayoutOptions options;
  for (auto _ : state) {
    auto formatted = quorvel::bib::formatter::format_root(parse.syntax(), options);
    benchmark::DoNotOptimize(formatted->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_BibFormatTree)->Unit(benchmark::kMillisecond);

} // namespace
