#pragma once

#include "tree/text_size.hpp"

#include <vector>

namespace quorvel::directives {

// Sorts ranges by start, then end, and merges each range that starts at or before the end of
// the range kept before it (so touching ranges become one).
void sort_and_merge(std::vector<tree::TextRange>& ranges);

} // namespace quorvel::directives
