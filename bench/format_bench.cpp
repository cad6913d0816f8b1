// Formatting throughput on real LaTeX documents: the .tex chapters of the KOMA-Script manual
// in the TeX installation's source folder (prose, lists, tables, verbatim and definitions), the
// ones that parse cleanly. Formatting alone over trees parsed beforehand, and the whole road of
// a text (two-pass parse, then format) as `quorvel format` takes it for standard input; and a
// linearity check: formatting ten copies of a document set must take about ten times as long
// as one copy (the bytes per second of the two runs stay about the same).
#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "commands/parse_source.hpp"
#include "corpus.hpp"
#include "discovery/file_kind.hpp"
#include "latex/core.hpp"
#include "latex/declarations.hpp"
#include "parser/parse.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using quorvel::discovery::FileKind;
using quorvel::parser::ParseOutput;

const quorvel::commands::FormatSettings& settings() {
  static const quorvel::commands::FormatSettings kSettings;
  return kSettings;
}

ParseOutput parse_document(const std::string& text) {
  return quorvel::commands::parse_with_local_declarations(text, false, false,
                                                          settings().declarations)
      .output;
}

// The documents that parse without errors (only those can be formatted).
const std::vector<std::string>& documents() {
  static const std::vector<std::string> clean = [] {
    std::vector<std::string> out;
    for (const std::string& text : quorvel::bench::texlive_files("source/latex", ".tex")) {
      if (parse_document(text).errors.empty()) out.push_back(text);
    }
    return out;
  }();
  return clean;
}

std::size_t total_bytes(const std::vector<std::string>& texts) {
  std::size_t bytes = 0;
  for (const std::string& text : texts)
    bytes += text.size();
  return bytes;
}

// Formats parsed trees as `quorvel format` would format a `.tex` file with no configuration
// (no definitions from included files: those are read from disk and not the formatter's cost).
void format_trees(benchmark::State& state, const std::vector<ParseOutput>& trees,
                  std::size_t bytes) {
  const auto layout = quorvel::commands::layout_for(settings(), FileKind::Tex);
  const auto declarations = quorvel::formatter::core::empty_declarations(settings().declarations);
  std::size_t failures = 0;
  for (auto _ : state) {
    for (const ParseOutput& tree : trees) {
      auto formatted =
          quorvel::formatter::core::format(tree.syntax(), layout, declarations, settings().prose);
      failures += formatted ? 0 : 1;
      benchmark::DoNotOptimize(formatted);
    }
  }
  if (failures > 0) state.SkipWithError("a document could not be formatted");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(trees.size());
}

void BM_FormatDocuments(benchmark::State& state) {
  const std::vector<std::string>& texts = documents();
  if (texts.empty()) {
    state.SkipWithError("no clean .tex documents under the TeX installation's source/latex");
    return;
  }
  std::vector<ParseOutput> trees;
  for (const std::string& text : texts)
    trees.push_back(parse_document(text));
  format_trees(state, trees, total_bytes(texts));
}
BENCHMARK(BM_FormatDocuments)->Unit(benchmark::kMillisecond);

void BM_ParseAndFormatDocuments(benchmark::State& state) {
  const std::vector<std::string>& texts = documents();
  if (texts.empty()) {
    state.SkipWithError("no clean .tex documents under the TeX installation's source/latex");
    return;
  }
  std::size_t failures = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      auto formatted = quorvel::commands::format_stdin_text(text, FileKind::Tex, settings());
      failures += formatted ? 0 : 1;
      benchmark::DoNotOptimize(formatted);
    }
  }
  if (failures > 0) state.SkipWithError("a document could not be formatted");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
  state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseAndFormatDocuments)->Unit(benchmark::kMillisecond);

// One copy: documents joined in order until about 256 KiB; the argument is the number of
// copies in the formatted text.
void BM_FormatLinearity(benchmark::State& state) {
  constexpr std::size_t kBaseBytes = 256 * 1024;
  std::string base;
  for (const std::string& text : documents()) {
    if (base.size() >= kBaseBytes) break;
    base += text;
    if (!base.empty() && base.back() != '\n') base += '\n';
  }
  if (base.empty()) {
    state.SkipWithError("no clean .tex documents under the TeX installation's source/latex");
    return;
  }
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += base;
  std::vector<ParseOutput> trees;
  trees.push_back(parse_document(text));
  if (!trees.front().errors.empty()) {
    state.SkipWithError("the joined documents do not parse cleanly");
    return;
  }
  format_trees(state, trees, text.size());
  state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FormatLinearity)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
