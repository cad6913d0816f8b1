#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::cli {

// One value of a closed list: what the user types (matched exactly, case-sensitive) and its
// help text. A value's number is its position in the list.
struct EnumValue {
  std::string_view name;
  std::string_view help;
};

using ValueEnum = std::span<const EnumValue>;

// The seven value enumerations of the command line.
ValueEnum color_mode_values();    // --color
ValueEnum output_format_values(); // lint --output
ValueEnum wrap_mode_values();     // --wrap
ValueEnum math_wrap_values();     // --math-wrap
ValueEnum line_ending_values();   // --line-ending
ValueEnum item_indent_values();   // --item-indent
ValueEnum debug_check_values();   // debug format --checks

// The number of the value with this exact name.
std::optional<std::size_t> enum_index(ValueEnum values, std::string_view name);

} // namespace quorvel::cli
