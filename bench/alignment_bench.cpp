// Formatting of large aligned constructs and of math: a `tabular` of n rows (four columns, a
// rule every ten rows), an `align*` of n lines, n displays with scripts, groups and `\left ...
// \right` pairs, and pairs nested n deep. All must stay linear in n: the bytes per second of
// the small and the large argument stay about the same.
#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "commands/parse_source.hpp"
#include "discovery/file_kind.hpp"
#include "latex/core.hpp"
#include "latex/declarations.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const quorvel::commands::FormatSettings& settings() {
  static const quorvel::commands::FormatSettings kSettings;
  return kSettings;
}

void format_text(benchmark::State& state, const std::string& text) {
  const quorvel::parser::ParseOutput tree =
      quorvel::commands::parse_with_local_declarations(text, quorvel::parser::ParseFlags{},
                                                       settings().declarations)
          .output;
  if (!tree.errors.empty()) {
    state.SkipWithError("the generated document does not parse cleanly");
    return;
  }
  const auto layout = quorvel::commands::layout_for(settings(), quorvel::discovery::FileKind::Tex);
  const auto declarations = quorvel::formatter::core::empty_declarations(settings().declarations);
  for (auto _ : state) {
    auto formatted =
        quorvel::formatter::core::format(tree.syntax(), layout, declarations, settings().prose);
    if (!formatted) state.SkipWithError("the document could not be formatted");
    benchmark::DoNotOptimize(formatted);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_FormatTable(benchmark::State& state) {
  std::string text = "\\begin{tabular}{lcr|l}\n\\toprule\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    text += "row " + std::to_string(i) + "&\\textbf{" + std::to_string(i * 7) + "}& $x_{" +
            std::to_string(i) + "}$ &\\multicolumn{1}{c}{end}\\\\\n";
    if (i % 10 == 9) text += "\\midrule\n";
  }
  text += "\\bottomrule\n\\end{tabular}\n";
  format_text(state, text);
}
BENCHMARK(BM_FormatTable)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_FormatAlign(benchmark::State& state) {
  std::string text = "\\begin{align*}\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    text +=
        "f_{" + std::to_string(i) + "}(x)&=\\frac{a+b}{c} + x^{" + std::to_string(i) + "}\\\\\n";
  }
  text += "g&=0\n\\end{align*}\n";
  format_text(state, text);
}
BENCHMARK(BM_FormatAlign)->Arg(200)->Arg(2'000)->Unit(benchmark::kMillisecond);

// Displays too long for one line: each breaks before its outer relations.
void BM_FormatDisplayMath(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    text += "\\[ x_ {" + n + "+1} = \\left( \\sum_{k=0}^{" + n +
            "} a_k x^k \\right)^2 + {b+c} = \\frac{\\partial f}{\\partial x_{" + n +
            "}} - \\left\\{ y \\middle| y<" + n + " \\right\\} \\]\n";
  }
  format_text(state, text);
}
BENCHMARK(BM_FormatDisplayMath)->Arg(200)->Arg(2'000)->Unit(benchmark::kMillisecond);

// A pair holding a script holding a group, n deep: laid out once per level.
void BM_FormatNestedMath(benchmark::State& state) {
  std::string text = "\\[ a = ";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += "\\left( x^{b+";
  text += "c";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += "} \\right)";
  text += " = d \\]\n";
  format_text(state, text);
}
BENCHMARK(BM_FormatNestedMath)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
