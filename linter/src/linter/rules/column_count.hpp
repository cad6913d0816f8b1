#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::linter::rules {

// The number of columns that a tabular or array column specification declares (`l|c|p{3cm}`,
// `@{}*{3}{c}@{}`, `>{\bfseries}l`), or nothing when it is malformed or uses a
// column type other than the standard ones (l, c, r, p, m, b, w, W), whose width cannot be
// known. Counts saturate.
std::optional<std::uint64_t> count_columns(std::string_view spec);

} // namespace quorvel::linter::rules
