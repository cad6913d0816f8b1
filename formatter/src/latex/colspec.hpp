#pragma once

// Column specifications of tabular-like environments and of `\multicolumn` (`|l|c|r|`,
// `*{3}{c}`, `@{}p{3cm}>{\bfseries}l`), reduced to the horizontal alignment of each column.
// A specification that uses anything outside the standard column types (package types such as
// `X` or `S`, numbers, stray braces) is invalid as a whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::formatter::colspec {

enum class Column : std::uint8_t { Left = 0, Center = 1, Right = 2 };

// No table needs more columns; a specification that asks for more (`*{1000000000}{c}`) is
// invalid, so that no input can make the column list exhaust memory.
inline constexpr std::size_t kMaxColumns = 1024;

// The columns of a specification written without its enclosing braces; nothing when it is
// invalid. An empty list (an empty or all-decoration specification) is valid.
std::optional<std::vector<Column>> parse(std::string_view text);

bool is_valid(std::string_view text);

} // namespace quorvel::formatter::colspec
