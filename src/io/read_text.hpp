#pragma once

#include <optional>
#include <string>

namespace quorvel::io {

// A source read whole: its text, or why it could not be read (an operating-system error, text
// that is not UTF-8, or a text of 4 GiB or more, which no syntax tree can address).
struct ReadText {
  std::optional<std::string> text;
  std::string error;
};

ReadText read_text_file(const std::string& path);
ReadText read_text_stdin();

} // namespace quorvel::io
