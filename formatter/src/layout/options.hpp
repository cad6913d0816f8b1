#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::formatter {

// How prose is broken into lines. The numbering is shared with the configuration's `wrap` and
// the command line's `--wrap`, so a value passes between them without translation.
enum class WrapMode : std::uint8_t {
  Reflow = 0,
  Stable = 1,
  Sentence = 2,
  Semantic = 3,
  Preserve = 4
};

// How the bodies of display math are broken.
enum class MathWrap : std::uint8_t { Auto = 0, Preserve = 1, SingleLine = 2, Break = 3 };

// Which line endings the output uses.
enum class LineEnding : std::uint8_t { Auto = 0, Lf = 1, Crlf = 2, Native = 3 };

// Where the continuation lines of a list item start.
enum class ItemIndent : std::uint8_t { Hang = 0, Indent = 1, None = 2 };

// The formatter's layout options: a plain value, copied freely.
struct LayoutOptions {
  std::size_t line_width = 80;
  std::size_t indent_width = 2;
  WrapMode wrap = WrapMode::Reflow;
  MathWrap math_wrap = MathWrap::Auto;
  LineEnding line_ending = LineEnding::Auto;
  ItemIndent item_indent = ItemIndent::Hang;

  friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
};

} // namespace quorvel::formatter
