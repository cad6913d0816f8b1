#pragma once

#include "io/file_stamp.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace quorvel::io {

// A source read whole: its text, or why it could not be read (an operating-system error, text
// that is not UTF-8, or a text of 4 GiB or more, which no syntax tree can address). A regular
// file also gives the stamp it had when it was read.
struct ReadText {
  std::optional<std::string> text;
  std::string error;
  std::optional<FileStamp> stamp;
};

ReadText read_text_file(const std::string& path);
ReadText read_text_stdin();

// A file that the program reads for itself (a configuration file): it must be a regular file
// of at most `max_bytes`, so that a device, a FIFO or a huge file is refused before anything is
// read, instead of blocking or filling the memory.
ReadText read_own_file(const std::string& path, std::size_t max_bytes);

// The error text for a text that is not UTF-8: where its first invalid byte is.
std::string invalid_utf8_error(std::string_view text);

} // namespace quorvel::io
