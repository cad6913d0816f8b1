#pragma once

#include "layout/escaped_blank.hpp"
#include "layout/options.hpp"
#include "layout/printer.hpp"

#include <cstddef>
#include <string_view>

namespace quorvel::formatter {

// TeX's escape character. A blank after an odd run of backslashes is a control space (in
// LaTeX and in BibTeX values alike): part of the text, not layout, so it is never trimmed as a
// trailing blank.
inline constexpr char kTexEscape = '\\';

// Whether the character at `pos` follows an odd run of backslashes.
inline bool follows_tex_escape(std::string_view text, std::size_t pos) {
  return follows_escape(text, pos, kTexEscape);
}

// The printer's options for a LaTeX layout: the layout options' widths, and control spaces
// kept at line ends.
inline printer::PrintOptions latex_print_options(const LayoutOptions& layout) {
  printer::PrintOptions options = printer::PrintOptions::from(layout);
  options.escape = kTexEscape;
  return options;
}

} // namespace quorvel::formatter
