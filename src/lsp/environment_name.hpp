#pragma once

#include <string_view>

namespace quorvel::lsp {

// Whether a name may replace an environment's name: not empty or all white space, and none of
// line breaks and the characters that TeX reads specially (# $ % & , \ ^ { } ~).
bool is_valid_environment_name(std::string_view name);

} // namespace quorvel::lsp
