#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::formatter {

// Whether the character at `pos` follows an odd run of `escape` characters, that is, whether
// the escape character escapes it. A language whose escape character makes a following blank
// part of the text tells the printer so (`PrintOptions::escape`), and the printer then never
// drops such a blank as trailing white space.
inline bool follows_escape(std::string_view text, std::size_t pos, char escape) {
  std::size_t run = 0;
  while (run < pos && text[pos - 1 - run] == escape)
    ++run;
  return run % 2 == 1;
}

} // namespace quorvel::formatter
