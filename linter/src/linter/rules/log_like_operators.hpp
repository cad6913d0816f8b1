#pragma once

#include <optional>
#include <string_view>

// The log-like function names that LaTeX typesets upright (`\sin`, `\log`, `\max`, ...).
namespace quorvel::linter::rules {

bool is_log_like_operator(std::string_view name);

// The longest operator name that the text starts with and that ends the text or is followed by
// a character other than an ASCII letter (`sinh x` gives `sinh`, `since` nothing).
std::optional<std::string_view> longest_operator_prefix(std::string_view text);

} // namespace quorvel::linter::rules
