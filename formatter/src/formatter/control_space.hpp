#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::formatter {

// Whether the character at `pos` follows an odd run of backslashes. A blank there is TeX's
// control space (in LaTeX and in BibTeX values alike): part of the text, not layout, so it is
// never trimmed as a trailing blank.
inline bool follows_escape(std::string_view text, std::size_t pos) {
  std::size_t backslashes = 0;
  while (backslashes < pos && text[pos - 1 - backslashes] == '\\')
    ++backslashes;
  return backslashes % 2 == 1;
}

} // namespace quorvel::formatter
