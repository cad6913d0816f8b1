#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <span>
#include <vector>

// Which gaps of a TikZ path statement must not become line breaks.
namespace quorvel::semantic::tikz {

// One byte per element: 1 ("glue") when the element follows a run of white space and line
// breaks that must not break, 0 otherwise. Only elements that follow white space are marked.
std::vector<std::uint8_t> classify_path_tokens(std::span<const tree::SyntaxElement> elements);

} // namespace quorvel::semantic::tikz
