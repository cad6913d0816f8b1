#pragma once

#include <string_view>

namespace quorvel::lsp {

// Whether a new name may replace a label, a cite key, an entry key or an environment name: not
// empty after trimming white space, and free of line breaks and of the characters that would
// end or break the braces it stands in (# $ % & , \ ^ { } ~). Other white space is allowed.
bool is_valid_environment_name(std::string_view name);

} // namespace quorvel::lsp
