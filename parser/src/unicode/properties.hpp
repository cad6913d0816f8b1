#pragma once

#include <string_view>

namespace quorvel::unicode {

// Unicode White_Space (the exact 25 code points).
bool is_white_space(char32_t c);
// Unicode Alphabetic, approximated by the letter categories, letter numbers and spacing
// combining marks (utf8proc offers no Other_Alphabetic table).
bool is_alphabetic(char32_t c);
// Unicode Numeric: the categories Nd, Nl and No.
bool is_numeric(char32_t c);
inline bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

// The text without leading and trailing Unicode white space.
std::string_view trim_white_space(std::string_view text);

} // namespace quorvel::unicode
