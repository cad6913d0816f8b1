#pragma once

// The blanks the lexer reads as white space (spaces and tabs) and the layouts write. Other
// Unicode white space (a no-break space, an ideographic space, a vertical tab) is a character of
// the text that TeX reads like any other, so trimming never takes it away.

#include <string_view>

namespace quorvel::formatter {

inline std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace quorvel::formatter
