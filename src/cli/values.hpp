#pragma once

#include "cli/definition.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quorvel::cli {

// A width: an optional leading "+", then one or more ASCII digits, in decimal, no larger than
// the machine word. The error is the reason: an empty text, a character that is not a digit, or
// a number too large.
tl::expected<std::size_t, std::string> parse_width(std::string_view text);

// A count from 0 to 4294967295, written like a width.
tl::expected<std::uint32_t, std::string> parse_count32(std::string_view text);

// The argument as usage messages name it: "--line-width <LINE_WIDTH>", "[PATHS]...".
std::string argument_display(const OptionSpec& option);

// Why the text is not a value of the option (the whole usage message, naming the option), or
// nothing when it is one.
std::optional<std::string> invalid_value(const OptionSpec& option, std::string_view text);

} // namespace quorvel::cli
