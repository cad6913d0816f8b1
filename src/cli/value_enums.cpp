/*
 * Keeps the closed lists of command-line values in constant arrays and hands them out as spans,
 * while a shared search turns a typed name into its position in such a list. Four of the lists are
 * compared at compile time with the name arrays of the configuration, so reordering or renaming a
 * value on one side alone stops the build. Nothing here changes at run time, so the lists can be
 * read from several threads.
 */
#include "cli/value_enums.hpp"

#include "config/config.hpp"

#include <array>

namespace quorvel::cli {

namespace {

// The order fixes the numbers: `auto` is 0, `always` 1 and `never` 2. No assertion below covers
// this list, so a reordering changes the numbers without an error in this file.
constexpr std::array<EnumValue, 3> kColorModes{{
    {"auto", "Colorize when writing to a terminal and `NO_COLOR` is unset (default)"},
    {"always", "Always colorize"},
    {"never", "Never colorize"},
}};

constexpr std::array<EnumValue, 3> kOutputFormats{{
    {"pretty", "Source-snippet output with caret spans, on stderr (default)"},
    {"concise", "One `path:line:col: severity [rule] message` line per finding, on stderr"},
    {"json", "A machine-readable JSON array of findings on stdout (`[]` when clean), with "
             "byte-offset ranges and fix data"},
}};

constexpr std::array<EnumValue, 5> kWrapModes{{
    {"reflow", "Greedy fill: wrap words to the line width (default)"},
    {"stable", "Preserve acceptable authored breaks and rebalance only nearby text "
               "(revision-stable wrapping)"},
    {"sentence", "One sentence per line (line width ignored)"},
    {"semantic", "Semantic line breaks (https://sembr.org): keep authored breaks and add breaks "
                 "at sentence boundaries"},
    {"preserve", "Leave authored line breaks untouched"},
}};

// A number means something only together with its list: `preserve` is 1 here but 4 among the wrap
// modes.
constexpr std::array<EnumValue, 4> kMathWraps{{
    {"auto", "Derive from the effective wrap mode: preserve → preserve, else break (default)"},
    {"preserve", "Keep authored line breaks inside display-math bodies"},
    {"single-line", "Never insert breaks; a long body overflows the line width"},
    {"break", "Break a too-long body before its top-level operators (amsmath style)"},
}};

constexpr std::array<EnumValue, 4> kLineEndings{{
    {"auto", "Keep the endings the file was written with (default)"},
    {"lf", "Always LF (`\\n`)"},
    {"crlf", "Always CRLF (`\\r\\n`)"},
    {"native", "The platform's convention: CRLF on Windows, LF elsewhere"},
}};

constexpr std::array<EnumValue, 3> kItemIndents{{
    {"hang", "Align continuations under the body following a bare `\\item ` (default)"},
    {"indent", "Indent continuations by one indent-width step"},
    {"none", "Align continuations with the `\\item` command"},
}};

// `all` is the default yet stands last, as number 4. An entry put before it shifts that number,
// and no assertion below would notice.
constexpr std::array<EnumValue, 5> kDebugChecks{{
    {"idempotency", "Only the formatter fixed-point check: `fmt(fmt(x)) == fmt(x)`"},
    {"losslessness", "Only the parser round-trip check: `reconstruct(x) == x`"},
    {"trivia",
     "Only the trivia-convergence oracle: every TeX-identical newline<->space perturbation of "
     "the input must format to a fixed point (`fmt(fmt(p)) == fmt(p)`) upholding the "
     "invariants. Wrap is pinned to `reflow` (`--wrap` ignored); `.bib` files are skipped. "
     "Deliberately *not* part of `all` — the smoke-test workflow's failure classes stay as they "
     "are"},
    {"trivia-strict",
     "Only the strict trivia-invariance oracle: `fmt(perturbed) == fmt(original)` for every "
     "perturbation. This is the *end-state* contract, so it still fails wherever the formatter "
     "deliberately preserves an authored break — it is a survey for finding layout decisions "
     "that read the lone-newline predicate, not a gate. Same wrap pin and `.bib` skip as "
     "`trivia`, and likewise not part of `all`"},
    {"all", "Losslessness and idempotency (default). Does not include either trivia check"},
}};

// The command line and the configuration file spell the formatter's modes alike and number
// them alike, so a command-line value replaces a configured one without translation.
template <std::size_t N, std::size_t M>
constexpr bool same_names(const std::array<EnumValue, N>& values,
                          const std::array<std::string_view, M>& names) {
  // The lengths are compared first because the loop runs to `N` and would read past the end of a
  // shorter `names`.
  if (N != M) return false;
  for (std::size_t i = 0; i < N; ++i) {
    // Names are compared position by position, so the same names in another order are refused as
    // well: `lf, auto` against `auto, lf` fails at index 0.
    if (values[i].name != names[i]) return false;
  }
  return true;
}
// The assertions look at names and order, not at help texts, which may change freely. A new value
// has to go into both arrays at the same position.
static_assert(same_names(kWrapModes, config::kWrapModeNames));
static_assert(same_names(kMathWraps, config::kMathWrapNames));
static_assert(same_names(kLineEndings, config::kLineEndingNames));
static_assert(same_names(kItemIndents, config::kItemIndentNames));

} // namespace

// The span points into the constant array, which lives as long as the program, so callers may keep
// it. The same goes for the other accessors below.
ValueEnum color_mode_values() {
  return kColorModes;
}
ValueEnum output_format_values() {
  return kOutputFormats;
}
ValueEnum wrap_mode_values() {
  return kWrapModes;
}
ValueEnum math_wrap_values() {
  return kMathWraps;
}
ValueEnum line_ending_values() {
  return kLineEndings;
}
ValueEnum item_indent_values() {
  return kItemIndents;
}
ValueEnum debug_check_values() {
  return kDebugChecks;
}

std::optional<std::size_t> enum_index(ValueEnum values, std::string_view name) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first equal name wins. Among the line endings `crlf` gives 2, while `CRLF` and an empty
    // text match nothing.
    if (values[i].name == name) return i;
  }
  // An unknown name needs a result of its own, since 0 is the number of the first value.
  return std::nullopt;
}

} // namespace quorvel::cli
