#pragma once

#include <string>
#include <string_view>

namespace quorvel::commands {

// Writes the whole text to a file descriptor, continuing after partial writes and interrupts.
// Returns the operating system's error text, or an empty text on success.
std::string write_all(int fd, std::string_view text);

} // namespace quorvel::commands
