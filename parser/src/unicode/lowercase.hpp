#pragma once

#include <string>
#include <string_view>

namespace quorvel::unicode {

// Full Unicode lower-casing of a UTF-8 text: the simple mappings, "İ" (U+0130) to "i" with a
// combining dot above, and a capital sigma that ends a word to the final sigma "ς".
std::string lowercase_full(std::string_view text);

} // namespace quorvel::unicode
