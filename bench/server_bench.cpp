// The language server's workspace database after a keystroke in a 217 KB chapter of the
// KOMA-Script manual (source/latex/koma-script/doc/scrbookreportarticle-en.tex): a letter typed
// inside a word, then the document's facts (parse, semantic model, definitions, edges, labels)
// computed again, as the first request after an edit does.
//   BM_ServerFactsAfterKeystroke: the editor's edit is recorded, so the parse is incremental.
//   BM_ServerFactsAfterWholeText: no edit is recorded (a whole-text change): a full parse.
//   BM_ServerProjectLabels: the resolved labels of a 20-file project after a keystroke in one
//   file, whose facts alone are computed again.
#include "database/database.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::incremental::IncrementalDb;

std::string chapter() {
  const char* root = std::getenv("QUORVEL_TEXMF");
  const std::filesystem::path path =
      std::filesystem::path(root && *root ? root : "/usr/share/texlive/texmf-dist") /
      "source/latex/koma-script/doc/scrbookreportarticle-en.tex";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Offsets inside words of running text: a letter before and after, none of them in a command.
std::vector<std::size_t> places(const std::string& text, std::size_t count) {
  std::vector<std::size_t> out;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z'); };
  for (std::size_t i = 1; i + 1 < text.size() && out.size() < count; i += 97) {
    if (letter(text[i - 1]) && letter(text[i]) && text.rfind('\\', i) + 40 < i) out.push_back(i);
  }
  return out;
}

void facts_after_keystroke(benchmark::State& state, bool record_edit) {
  const std::string original = chapter();
  if (original.empty()) {
    state.SkipWithError("the KOMA-Script manual's sources are not installed");
    return;
  }
  const std::vector<std::size_t> at = places(original, 200);
  IncrementalDb db;
  std::string text = original;
  db.set_file_text("/bench/chapter.tex", text);
  benchmark::DoNotOptimize(db.snapshot().latex("/bench/chapter.tex"));
  std::size_t next = 0;
  for (auto _ : state) {
    const std::size_t offset = at[next++ % at.size()];
    text.insert(offset, 1, 'x');
    db.set_file_text("/bench/chapter.tex", text);
    if (record_edit) {
      db.set_file_entries("/bench/chapter.tex",
                          std::vector{quorvel::parser::Edit{"x", offset, offset}});
    }
    benchmark::DoNotOptimize(db.snapshot().latex("/bench/chapter.tex"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}

void BM_ServerFactsAfterKeystroke(benchmark::State& state) {
  facts_after_keystroke(state, true);
}
BENCHMARK(BM_ServerFactsAfterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ServerFactsAfterWholeText(benchmark::State& state) {
  facts_after_keystroke(state, false);
}
BENCHMARK(BM_ServerFactsAfterWholeText)->Unit(benchmark::kMillisecond);

void BM_ServerProjectLabels(benchmark::State& state) {
  IncrementalDb db;
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) {
    std::string text;
    for (int j = 0; j < 200; ++j) {
      text += "\\section{Part " + std::to_string(j) + "}\\label{s" + std::to_string(i) + "-" +
              std::to_string(j) + "} See \\ref{s" + std::to_string((i + 1) % 20) + "-" +
              std::to_string(j) + "} and some words of running text.\n\n";
    }
    texts.push_back(text);
    db.set_file_text("/bench/p/chapter" + std::to_string(i) + ".tex", text);
  }
  std::string main = "\\documentclass{book}\n\\begin{document}\n";
  for (int i = 0; i < 20; ++i)
    main += "\\include{chapter" + std::to_string(i) + "}\n";
  db.set_file_text("/bench/p/main.tex", main + "\\end{document}\n");
  benchmark::DoNotOptimize(db.snapshot().resolved_labels().groups().size());
  for (auto _ : state) {
    texts[0].insert(texts[0].size() - 2, 1, 'x');
    db.set_file_text("/bench/p/chapter0.tex", texts[0]);
    benchmark::DoNotOptimize(db.snapshot().resolved_labels().groups().size());
  }
}
BENCHMARK(BM_ServerProjectLabels)->Unit(benchmark::kMillisecond);

} // namespace
