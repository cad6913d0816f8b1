#pragma once

#include <string>
#include <string_view>

namespace quorvel::declarations {

// Appends a text taken from the configuration to a message with its control characters
// (Unicode category Cc) written out, so that a name holding a line feed or an escape sequence
// can neither break a message line nor drive the terminal: "\n", "\t", "\r", and "\u{xx}"
// (two lowercase hex digits) for the others. Everything else is copied unchanged.
void append_escaping_controls(std::string& out, std::string_view text);

// The text with its control characters written out as above.
std::string display_text(std::string_view text);

// A delimiter as a message shows it: the stored name (kept without backslash) with one
// backslash in front.
std::string display_delimiter(std::string_view delimiter);

} // namespace quorvel::declarations
