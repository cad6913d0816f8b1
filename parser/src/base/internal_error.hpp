#pragma once

#include <string_view>

namespace quorvel::base {

// Reports a broken internal invariant on standard error and aborts the process.
// Ordinary input never reaches this: it is for states the code itself rules out.
[[noreturn]] void internal_error(std::string_view message) noexcept;

} // namespace quorvel::base
