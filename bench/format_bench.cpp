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
void format_trees(benchmark::State& state, const std::vector<ParseOutput>& trees, std::size_t bytes,
                  quorvel::formatter::LayoutOptions layout =
                      quorvel::commands::layout_for(settings(), FileKind::Tex)) {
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

// Every wrap mode over the same documents: reflow is the greedy fill, stable the optimal fill,
// sentence and semantic one sentence per line, preserve keeps the authored lines.
void BM_FormatWrapMode(benchmark::State& state) {
  const std::vector<std::string>& texts = documents();
  if (texts.empty()) {
    state.SkipWithError("no clean .tex documents under the TeX installation's source/latex");
    return;
  }
  std::vector<ParseOutput> trees;
  for (const std::string& text : texts)
    trees.push_back(parse_document(text));
  auto layout = quorvel::commands::layout_for(settings(), FileKind::Tex);
  layout.wrap = static_cast<quorvel::formatter::WrapMode>(state.range(0));
  format_trees(state, trees, total_bytes(texts), layout);
}
BENCHMARK(BM_FormatWrapMode)->ArgName("wrap")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Prose-heavy text: paragraphs of 6 to 12 sentences of ordinary words with an emphasis, a
// citation and an inline formula now and then, written with short authored lines, so the time
// goes to breaking prose into lines. About 1 MB; the same text every run.
std::string prose_document() {
  static const char* const kWords[] = {
      "the",   "layout", "of",    "a",      "paragraph", "depends",  "on",      "its",
      "words", "and",    "their", "widths", "which",     "we",       "measure", "once",
      "while", "every",  "line",  "is",     "filled",    "greedily", "or",      "optimally"};
  constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
  std::string text = "\\section{Prose}\n\n";
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::size_t column = 0;
  while (text.size() < (1u << 20)) {
    const std::uint32_t sentences = 6 + next(7);
    for (std::uint32_t s = 0; s < sentences; ++s) {
      const std::uint32_t words = 8 + next(12);
      for (std::uint32_t w = 0; w < words; ++w) {
        std::string word = kWords[next(kCount)];
        if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        const std::uint32_t decoration = next(40);
        if (decoration == 0) word = "\\emph{" + word + "}";
        if (decoration == 1) word = "$x_" + std::to_string(next(10)) + "$";
        if (w + 1 == words)
          word += decoration == 2 ? "~\\cite{key" + std::to_string(s) + "}." : ".";
        if (column + word.size() > 50) {
          text += '\n';
          column = 0;
        } else if (column > 0) {
          text += ' ';
          ++column;
        }
        text += word;
        column += word.size();
      }
    }
    text += "\n\n";
    column = 0;
  }
  return text;
}

// The prose document in a wrap mode: reflow is the greedy fill, stable the optimal fill.
void BM_FormatProse(benchmark::State& state) {
  static const std::string text = prose_document();
  std::vector<ParseOutput> trees;
  trees.push_back(parse_document(text));
  if (!trees.front().errors.empty()) {
    state.SkipWithError("the prose document does not parse cleanly");
    return;
  }
  auto layout = quorvel::commands::layout_for(settings(), FileKind::Tex);
  layout.wrap = static_cast<quorvel::formatter::WrapMode>(state.range(0));
  format_trees(state, trees, text.size(), layout);
}
BENCHMARK(BM_FormatProse)->ArgName("wrap")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Nests whose levels two layouts share (the one-line and the branch layout of an expl3
// conditional; an inline command tried as pieces and then whole): each level is laid out once,
// so the time grows with the depth, not with a power of two.
std::string expl3_conditionals(std::int64_t depth) {
  std::string nest = "x";
  for (std::int64_t i = 0; i < depth; ++i)
    nest = "\\bool_if:NTF \\l_a_bool { " + nest + " } { y }";
  return "\\ExplSyntaxOn\n" + nest + "\n\\ExplSyntaxOff\n";
}

std::string cited_emph(std::int64_t depth) {
  std::string nest = "end";
  for (std::int64_t i = 0; i < depth; ++i)
    nest = "\\emph{w " + nest + "}";
  return "\\cite{a," + nest + "}\n";
}

void nest_benchmark(benchmark::State& state, const std::string& text) {
  std::vector<ParseOutput> trees;
  trees.push_back(parse_document(text));
  if (!trees.front().errors.empty()) {
    state.SkipWithError("the nest does not parse cleanly");
    return;
  }
  format_trees(state, trees, text.size());
  state.counters["depth"] = static_cast<double>(state.range(0));
}

void BM_FormatNestedConditionals(benchmark::State& state) {
  nest_benchmark(state, expl3_conditionals(state.range(0)));
}
BENCHMARK(BM_FormatNestedConditionals)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_FormatNestedInlineCommands(benchmark::State& state) {
  nest_benchmark(state, cited_emph(state.range(0)));
}
BENCHMARK(BM_FormatNestedInlineCommands)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
