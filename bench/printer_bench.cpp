// Printer throughput on a large synthetic layout document, at a base size and at ten times
// that size: the time per output byte must stay about the same (near-linear printing).

#include "layout/ir.hpp"
#include "layout/printer.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using quorvel::formatter::Ir;
namespace printer = quorvel::formatter::printer;

// Generates pseudo-random layout documents and times the printer over them: at a width of 80, flat
// without a width limit, and on a chain of nested groups, with the building timed on its own.
// DocumentBuilder draws its choices from one random stream, so the order of its calls decides the
// text, and build_document() joins and normalises the sections. The print benchmarks build their
// input before the timed loop, which keeps construction out of their figures.
class DocumentBuilder {
public:
  explicit DocumentBuilder(std::uint32_t seed) : rng_(seed) {}

  // One "section": a heading, prose paragraphs (optimal and greedy fills), a nested list
  // environment with groups and alternatives, and a tabular-like block.
  Ir section(int index) {
    std::vector<Ir> blocks;
    blocks.push_back(Ir::text("\\section{Section " + std::to_string(index) + "}"));
    blocks.push_back(Ir::hard_line());
    // 60 + pick(80) gives 60 to 139 words here; the greedy fill below gets 40 to 79.
    blocks.push_back(optimal_paragraph(60 + pick(80)));
    blocks.push_back(Ir::blank_line());
    blocks.push_back(Ir::fill(words(40 + pick(40))));
    blocks.push_back(Ir::blank_line());
    blocks.push_back(environment(3));
    blocks.push_back(Ir::blank_line());
    blocks.push_back(Ir::line_prefixed(std::string("%"), "% ", optimal_paragraph(30)));
    blocks.push_back(Ir::hard_line());
    return Ir::concat(std::move(blocks));
  }

private:
  // Yields 0 to n - 1 and advances the shared generator, so n must not be zero and an added call
  // shifts all later choices.
  std::size_t pick(std::size_t n) { return rng_() % n; }

  std::string word() {
    // Two entries hold non-ASCII characters, so a word's byte count can differ from its character
    // count. The pick(10) below must match the number of entries.
    static const char* syllables[] = {"la",        "tex", "for", "ma",  "ter",
                                      "\xC3\xA9t", "de",  "quo", "vel", "\xE4\xB8\xAD"};
    std::string w;
    // n is drawn once, in the initialiser; a pick() in the condition would redraw the limit on
    // each pass. Words have 1 to 4 syllables.
    for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i)
      w += syllables[pick(10)];
    return w;
  }

  std::vector<Ir> words(std::size_t n) {
    std::vector<Ir> out;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(Ir::text(word()));
    return out;
  }

  Ir optimal_paragraph(std::size_t n) {
    std::vector<std::pair<Ir, std::uint8_t>> pairs;
    // The second member is 1 for about one word in twelve and 0 for the rest.
    for (std::size_t i = 0; i < n; ++i)
      pairs.emplace_back(Ir::text(word()), static_cast<std::uint8_t>(pick(12) == 0));
    return Ir::optimal_fill(std::move(pairs), 65);
  }

  Ir command(int depth) {
    std::vector<Ir> args;
    for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
      // Depth falls by one per nested command and at 0 only fills are made, which ends the
      // recursion: command(2) nests at most three levels.
      Ir arg = depth > 0 && pick(3) == 0 ? command(depth - 1) : Ir::fill(words(1 + pick(6)));
      // The closing soft line stays outside the indent, so a broken argument puts its closing
      // brace back at the outer level.
      args.push_back(Ir::concat(Ir::text("{"), Ir::indent(Ir::concat(Ir::soft_line(), arg)),
                                Ir::soft_line(), Ir::text("}")));
    }
    Ir body = Ir::group(Ir::concat(Ir::text("\\cmd"), Ir::concat(std::move(args))));
    // About one command in four offers two layouts of the same body, the second with a forced
    // break after an extra command name.
    if (pick(4) == 0)
      return Ir::if_fits(body, Ir::concat(Ir::text("\\cmd"), Ir::hard_line(), body));
    return body;
  }

  Ir environment(int depth) {
    std::vector<Ir> items;
    for (std::size_t i = 0, n = 2 + pick(4); i < n; ++i) {
      Ir item =
          Ir::concat(Ir::text("\\item"), Ir::line(), Ir::align(Ir::fill(words(5 + pick(20)))));
      // Each of the 2 to 5 items may hold one inner list with a smaller depth, so environment(3)
      // reaches at most four list levels.
      if (depth > 0 && pick(3) == 0)
        item = Ir::concat(item, Ir::hard_line(), environment(depth - 1));
      if (pick(3) == 0) item = Ir::concat(item, Ir::line(), command(2));
      items.push_back(Ir::group(std::move(item)));
    }
    return Ir::concat(
        Ir::text("\\begin{itemize}"),
        Ir::indent(Ir::concat(Ir::hard_line(), Ir::join(Ir::hard_line(), std::move(items)))),
        Ir::hard_line(), Ir::text("\\end{itemize}"));
  }

  std::mt19937 rng_;
};

// The seed is fixed and sections are drawn in order from one builder, so the 2,000-section
// document starts with the same sections as the 200-section one.
Ir build_document(std::size_t sections) {
  DocumentBuilder builder(42);
  std::vector<Ir> parts;
  for (std::size_t i = 0; i < sections; ++i)
    parts.push_back(builder.section(static_cast<int>(i)));
  const Ir doc = Ir::join(Ir::blank_line(), std::move(parts));
  auto normalised = Ir::normalize(doc);
  // Without a replacement from normalize(), the joined document is used as it is.
  return normalised.replacement ? *normalised.replacement : doc;
}

// state.range(0): the size factor (1 or 10) over a base of 200 sections.
void print_document(benchmark::State& state) {
  const std::size_t sections = 200 * static_cast<std::size_t>(state.range(0));
  const Ir doc = build_document(sections);
  const printer::PrintOptions options{80, 2};
  // Summed over all iterations, so the total goes to SetBytesProcessed() without multiplying by
  // the iteration count.
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = printer::print(options, doc);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetComplexityN(static_cast<benchmark::IterationCount>(sections));
}
BENCHMARK(print_document)
    ->Arg(1)
    ->Arg(10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Flat printing with an unlimited width, as the node handlers measure sub-layouts.
void print_document_flat(benchmark::State& state) {
  const std::size_t sections = 200 * static_cast<std::size_t>(state.range(0));
  const Ir doc = build_document(sections);
  const printer::PrintOptions options{printer::kUnlimitedWidth, 2};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = printer::print(options, doc, 0, 0, quorvel::formatter::PrintMode::Flat);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetComplexityN(static_cast<benchmark::IterationCount>(sections));
}
BENCHMARK(print_document_flat)
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Deeply nested groups with content on every level: the look-ahead and the measures must not
// turn depth into quadratic work.
void print_nested_groups(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  Ir node = Ir::text("end");
  // Wraps from the inside out: "end" is innermost and the last group made is the outermost. The
  // indent alternates between 0 and 1.
  for (int i = 0; i < depth; ++i)
    node =
        Ir::group(Ir::concat(Ir::text("x"), Ir::line(), Ir::indent_by(i % 2, Ir::text("y")), node));
  const printer::PrintOptions options{80, 2};
  for (auto _ : state) {
    const std::string out = printer::print(options, node);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(depth);
}
BENCHMARK(print_nested_groups)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Building and normalising the document (builders compute their cached measures).
void build_and_normalise(benchmark::State& state) {
  const std::size_t sections = 200 * static_cast<std::size_t>(state.range(0));
  // Construction is inside the loop on purpose, so the time covers random word generation,
  // normalising and the release of each document.
  for (auto _ : state) {
    const Ir doc = build_document(sections);
    benchmark::DoNotOptimize(&doc);
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(sections));
}
BENCHMARK(build_and_normalise)
    ->Arg(1)
    ->Arg(10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
