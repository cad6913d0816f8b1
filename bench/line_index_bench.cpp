// Throughput of building a line index over a large synthetic document.
#include "text/line_index.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// About `bytes` of LaTeX-like lines of varied length; with `accents`, every fourth line holds a
// non-ASCII character so that per-line flags must be computed.
std::string synthetic_text(std::size_t bytes, bool accents) {
  std::string text;
  text.reserve(bytes + 128);
  for (std::size_t line = 0; text.size() < bytes; ++line) {
    text += "\\section{Line ";
    text += std::to_string(line);
    text += "} some words of prose";
    text.append(line % 7 * 9, 'x');
    if (accents && line % 4 == 0) text += " caf\xC3\xA9";
    text += line % 5 == 0 ? "\r\n" : "\n";
  }
  return text;
}

void BM_LineIndexBuild(benchmark::State& state) {
  const std::string text = synthetic_text(8 << 20, state.range(0) != 0);
  for (auto _ : state) {
    quorvel::text::LineIndex index(text);
    benchmark::DoNotOptimize(index);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.SetLabel(state.range(0) != 0 ? "non-ASCII lines" : "ASCII");
}
BENCHMARK(BM_LineIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LineIndexApplyEdit(benchmark::State& state) {
  const std::string text = synthetic_text(8 << 20, true);
  const quorvel::text::LineIndex built(text);
  const std::size_t middle = text.size() / 2;
  const std::string edited = text.substr(0, middle) + "\nx\n" + text.substr(middle);
  for (auto _ : state) {
    state.PauseTiming();
    quorvel::text::LineIndex index = built;
    state.ResumeTiming();
    index.apply_edit(middle, middle, 3, edited);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_LineIndexApplyEdit)->Unit(benchmark::kMicrosecond);

} // namespace
