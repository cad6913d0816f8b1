#pragma once

#include <string>
#include <string_view>

namespace quorvel::declarations {

// The dotted TOML key of a table entry ("commands.myref") or of one of its fields
// ("environments.\"my env\".begin"). A segment of ASCII letters, digits, "-" and "_" is written
// bare; any other (the empty one included) between double quotes, with backslash and double
// quote escaped by a backslash and control characters written out ("\n", "\u{1b}").
std::string entry_path(std::string_view table, std::string_view name);
std::string field_path(std::string_view table, std::string_view name, std::string_view field);

} // namespace quorvel::declarations
