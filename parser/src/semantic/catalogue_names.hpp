#pragma once

#include <cstddef>
#include <string_view>

// Listing the compile-time tables of known command and environment names: every known name can
// be offered, as completion does. Entries are read by index, below `catalogue::command_count()`
// or `catalogue::environment_count()`, in the tables' own order (not sorted).
namespace quorvel::semantic::catalogue {

std::string_view command_name(std::size_t index);
std::string_view environment_name(std::size_t index);

} // namespace quorvel::semantic::catalogue
