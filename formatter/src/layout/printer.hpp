#pragma once

#include "layout/ir.hpp"
#include "layout/options.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formatter {

// The layout of the commands at one level of the printer.
enum class PrintMode : std::uint8_t {
  Flat = 0,        // lines are spaces (or nothing); nested groups stay flat without a check
  FlatShallow = 1, // lines as in Flat; nested groups decide for themselves
  Break = 2,       // every line is a line break; nested groups decide for themselves
};

namespace printer {

// The width that callers pass when they want no limit.
inline constexpr std::size_t kUnlimitedWidth = static_cast<std::size_t>(PTRDIFF_MAX);

// How deeply trial layouts may nest inside each other (an `Ir::IfFits` trial that meets
// another `Ir::IfFits`, a conditional group tested inside a candidate, ...). Beyond it a
// decision is made without a trial: `Ir::IfFits` takes its second alternative and the
// conditional groups their last candidate in mode Break. This keeps the call stack bounded
// however deep the layout is; real documents never come near it.
inline constexpr unsigned kMaxNestedTrials = 64;

struct PrintOptions {
  std::size_t line_width = 80;  // lines must not exceed it
  std::size_t indent_width = 2; // columns added by `Ir::Indent`
  // The language's escape character: a blank after an odd run of it is text, not layout, and
  // stays at a line end. Without one every trailing blank is layout.
  std::optional<char> escape = std::nullopt;

  static PrintOptions from(const LayoutOptions& options) {
    return PrintOptions{options.line_width, options.indent_width};
  }
};

// Prints `root` at the options' line width. `column` only informs the fit decisions (nothing
// is written for it); `line_prefix` is written after every line break, `blank_prefix` on the
// empty line of an `Ir::BlankLine` when there is a line prefix.
//
// The printer writes no white space at the end of a line that it breaks: blanks that would end
// a line (the space of a flat line, pending indentation, the trailing blank of a line prefix
// or of a text) are held back and written only when more text follows on that line. They
// still count as columns, so every fit decision is taken as if they were written. Line feeds
// inside verbatim text keep the blanks that the copied text itself has before them.
std::string print(const PrintOptions& options, const Ir& root, std::size_t indent = 0,
                  std::size_t column = 0, PrintMode mode = PrintMode::Break,
                  std::optional<std::string_view> line_prefix = std::nullopt,
                  std::optional<std::string_view> blank_prefix = std::nullopt);

// `print`, appending to `out` (which may hold text before; the printer never changes it).
void print_to(std::string& out, const PrintOptions& options, const Ir& root, std::size_t indent = 0,
              std::size_t column = 0, PrintMode mode = PrintMode::Break,
              std::optional<std::string_view> line_prefix = std::nullopt,
              std::optional<std::string_view> blank_prefix = std::nullopt);

struct FitResult {
  bool fits = false;
  // The column after the measured content: exact when the content fits, and in Measure also
  // up to the forced break that ended it.
  std::size_t column = 0;
};

// Measures `node` laid out flat from `column` against `width`:
// - Measure: no width test; stops at the first forced break with (false, column so far);
// - FirstLine: stops at the first forced break with success;
// - FirstLineLenient: as FirstLine, but a single text at least `width` wide that overflows
//   the line is accepted;
// - AllFlat: fails at the first forced break and at a group with `should_break`.
// Answered in constant time from values cached in the nodes, except in FirstLineLenient.
FitResult fits(std::size_t width, std::size_t column, const Ir& node, FitMode mode);

} // namespace printer
} // namespace quorvel::formatter
