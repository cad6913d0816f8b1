// Incremental reparse against a full parse on a 1 MB document: the English chapters of the
// KOMA-Script manual (source/latex/koma-script/doc/*-en.tex) in one `document` environment, cut
// at a paragraph break after 1 MiB. Each keystroke benchmark reports the median and the 99th
// percentile of the reparse in CPU time (`p50_us`, `p99_us`), the share it answered (`accepted`),
// and the green-tree bytes a keystroke allocates that the old tree does not share
// (`new_tree_bytes`).
//   BM_ReparseFullParse: a full parse of the document, for comparison.
//   BM_ReparseLexerModes: the lexer-mode index of the document (a lexer pass).
//   BM_ReparseKeystroke: a letter typed inside a word of a paragraph, at 2,000 places.
//   BM_ReparseTyping: " word," typed character by character after a word, at 400 places (the
//   space, the first letter of a new word and punctuation included).
#include "document/two_pass.hpp"
#include "parser/parse.hpp"
#include "parser/reparse/reparse.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::parser::Edit;
using quorvel::parser::ParseOutput;
using quorvel::parser::reparse::LexerModes;
using quorvel::syntax::SyntaxKind;
namespace reparse = quorvel::parser::reparse;
namespace tree = quorvel::tree;

constexpr std::size_t kTarget = std::size_t{1} << 20;

struct Manual {
  std::string text;
  quorvel::declarations::ParseDeclarations declarations;
  ParseOutput parse;
  std::shared_ptr<const LexerModes> modes;
  std::vector<std::size_t> inside_words; // a byte inside a word of a paragraph
  std::vector<std::size_t> after_words;  // the end of such a word
};

// The English chapters of the manual, by file name.
std::vector<std::string> english_chapters() {
  namespace fs = std::filesystem;
  const char* root = std::getenv("QUORVEL_TEXMF");
  const fs::path folder = fs::path(root && *root ? root : "/usr/share/texlive/texmf-dist") /
                          "source/latex/koma-script/doc";
  std::vector<fs::path> paths;
  std::error_code ec;
  for (fs::directory_iterator d(folder, ec), end; !ec && d != end; d.increment(ec)) {
    if (d->path().filename().string().ends_with("-en.tex")) paths.push_back(d->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> out;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out.push_back(std::move(text).str());
  }
  return out;
}

const Manual& manual() {
  static const Manual m = [] {
    Manual out;
    std::string body;
    for (const std::string& chapter : english_chapters()) {
      if (chapter.find("\\documentclass") != std::string::npos &&
          chapter.find("\\begin{document}") != std::string::npos)
        continue; // the manual's driver files
      body += chapter;
      body += "\n\n";
      if (body.size() > kTarget) break;
    }
    if (body.size() > kTarget) body.resize(body.rfind("\n\n", kTarget) + 2);
    out.text = "\\documentclass{scrbook}\n\\begin{document}\n\n" + body + "\\end{document}\n";
    const auto two_pass = quorvel::document::two_pass_parse(
        out.text, quorvel::declarations::ResolvedDeclarations{}, quorvel::parser::ParseFlags{});
    out.declarations = two_pass.declarations;
    out.parse = quorvel::parser::parse(out.text, out.declarations, quorvel::parser::ParseFlags{});
    out.modes = std::make_shared<const LexerModes>(
        LexerModes::compute(out.text, out.declarations, false, false));
    for (const auto& e : out.parse.syntax().descendants_with_tokens()) {
      if (!e.is_token() || quorvel::syntax::from_raw(e.raw_kind()) != SyntaxKind::WORD) continue;
      if (quorvel::syntax::from_raw(e.token().parent().raw_kind()) != SyntaxKind::PARAGRAPH)
        continue;
      const std::string_view word = e.token().text();
      if (word.size() < 3 || !std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
          }))
        continue;
      out.inside_words.push_back(e.text_range().start() + 1);
      out.after_words.push_back(e.text_range().end());
    }
    return out;
  }();
  return m;
}

std::vector<std::size_t> sample(const std::vector<std::size_t>& from, std::size_t n) {
  std::vector<std::size_t> out;
  std::mt19937_64 random(42);
  for (std::size_t i = 0; i < n && !from.empty(); ++i)
    out.push_back(from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
  return out;
}

// Bytes of the green nodes and tokens of `fresh` that `old` does not share, following the nodes
// that differ from the old node at the same place.
std::size_t unshared_bytes(const tree::GreenNode& fresh, const tree::GreenNode& old) {
  std::size_t bytes = 0;
  std::vector<std::pair<const tree::GreenElement*, const tree::GreenElement*>> stack{
      {&fresh, &old}};
  while (!stack.empty()) {
    auto [n, o] = stack.back();
    stack.pop_back();
    if (n == o) continue;
    if (const tree::GreenToken* t = n->as_token()) {
      bytes += sizeof(tree::GreenToken) + t->text().size();
      continue;
    }
    const tree::GreenNode* node = n->as_node();
    bytes +=
        sizeof(tree::GreenNode) + node->child_count() * (sizeof(void*) + sizeof(tree::TextSize));
    const tree::GreenNode* old_node = o && o->is_node() ? o->as_node() : nullptr;
    for (std::uint32_t i = 0; i < node->child_count(); ++i) {
      const tree::GreenElement* before =
          old_node && i < old_node->child_count() ? old_node->child(i) : nullptr;
      if (node->child(i) != before) stack.emplace_back(node->child(i), before);
    }
  }
  return bytes;
}

struct Samples {
  std::vector<double> micros;
  std::size_t accepted = 0;
  std::size_t new_bytes = 0;

  void report(benchmark::State& state) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
      return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["accepted"] = static_cast<double>(accepted) / static_cast<double>(micros.size());
    state.counters["new_tree_bytes"] =
        accepted == 0 ? 0.0 : static_cast<double>(new_bytes) / static_cast<double>(accepted);
  }
};

// The CPU time of this thread: a busy machine's other work does not count.
double thread_micros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One edit to a parse through the reparse; the result, timed.
std::optional<reparse::ReparseOutput> timed(const std::string& text, const ParseOutput& parse,
                                            const std::shared_ptr<const LexerModes>& modes,
                                            const Edit& edit, const std::string& after,
                                            Samples& samples) {
  const Manual& m = manual();
  const double start = thread_micros();
  const reparse::ReparseInput input(text, parse.errors, parse.green, m.declarations, false, false,
                                    modes);
  std::optional<reparse::ReparseOutput> out = reparse::apply_edits(input, {&edit, 1}, after);
  samples.micros.push_back(thread_micros() - start);
  if (out) {
    ++samples.accepted;
    samples.new_bytes += unshared_bytes(*out->green, *parse.green);
  }
  return out;
}

void BM_ReparseFullParse(benchmark::State& state) {
  const Manual& m = manual();
  for (auto _ : state) {
    auto out = quorvel::parser::parse(m.text, m.declarations, quorvel::parser::ParseFlags{});
    benchmark::DoNotOptimize(out.green.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.text.size()));
}
BENCHMARK(BM_ReparseFullParse)->Unit(benchmark::kMillisecond);

// The lexer-mode index of the document, which a caller without one pays for at the first
// reparse after a full parse.
void BM_ReparseLexerModes(benchmark::State& state) {
  const Manual& m = manual();
  for (auto _ : state) {
    auto modes = LexerModes::compute(m.text, m.declarations, false, false);
    benchmark::DoNotOptimize(modes.change_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.text.size()));
}
BENCHMARK(BM_ReparseLexerModes)->Unit(benchmark::kMillisecond);

void BM_ReparseKeystroke(benchmark::State& state) {
  const Manual& m = manual();
  const std::vector<std::size_t> places = sample(m.inside_words, 2000);
  if (places.empty()) {
    state.SkipWithError("the KOMA-Script manual is not installed");
    return;
  }
  Samples samples;
  std::size_t next = 0;
  std::string after;
  for (auto _ : state) {
    state.PauseTiming();
    const Edit edit{"e", places[next], places[next]};
    next = (next + 1) % places.size();
    after = edit.apply(m.text);
    state.ResumeTiming();
    auto out = timed(m.text, m.parse, m.modes, edit, after, samples);
    state.PauseTiming();
    out.reset(); // the new tree's release is not part of the reparse
    state.ResumeTiming();
  }
  samples.report(state);
}
BENCHMARK(BM_ReparseKeystroke)->Unit(benchmark::kMicrosecond)->Iterations(4000);

void BM_ReparseTyping(benchmark::State& state) {
  const Manual& m = manual();
  const std::vector<std::size_t> places = sample(m.after_words, 400);
  if (places.empty()) {
    state.SkipWithError("the KOMA-Script manual is not installed");
    return;
  }
  const std::string typed = " word,";
  Samples samples;
  for (auto _ : state) {
    for (const std::size_t place : places) {
      state.PauseTiming();
      std::string text = m.text;
      ParseOutput parse = m.parse;
      std::shared_ptr<const LexerModes> modes = m.modes;
      state.ResumeTiming();
      for (std::size_t i = 0; i < typed.size(); ++i) {
        state.PauseTiming();
        const Edit edit{typed.substr(i, 1), place + i, place + i};
        std::string after = edit.apply(text);
        state.ResumeTiming();
        auto out = timed(text, parse, modes, edit, after, samples);
        state.PauseTiming();
        if (out) {
          parse = ParseOutput{std::move(out->errors), std::move(out->green)};
          modes = std::move(out->modes);
        } else {
          parse = quorvel::parser::parse(after, m.declarations, quorvel::parser::ParseFlags{});
          modes = std::make_shared<const LexerModes>(
              LexerModes::compute(after, m.declarations, false, false));
        }
        text = std::move(after);
        state.ResumeTiming();
      }
    }
  }
  samples.report(state);
}
BENCHMARK(BM_ReparseTyping)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
