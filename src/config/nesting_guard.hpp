#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::config {

// The most dotted-key separators that one table path may hold: the current table header's
// plus those of one key-value statement.
inline constexpr std::size_t kMaxKeyPathDots = 1000;

// The TOML reader builds, walks and frees its tables recursively, so a key such as `a.a.a...`
// with a hundred thousand parts would overflow the stack. This scan bounds the nesting before
// the reader runs: it counts the "." outside strings and comments of each statement (a table
// header, or a key-value pair with any multi-line array it opens) plus those of the header the
// statement falls under. It answers the offset of the first "." beyond kMaxKeyPathDots, or
// none. Dots of floating-point values count too; no configuration value is a float.
std::optional<std::size_t> find_excessive_nesting(std::string_view text);

} // namespace quorvel::config
