#pragma once

#include <string>
#include <string_view>

namespace quorvel::unicode {

// The text with every code point mapped to its simple Unicode lower case (one code point for
// one). Malformed bytes become U+FFFD.
std::string to_lower(std::string_view text);

} // namespace quorvel::unicode
