#pragma once

// A line-prefixed block as the LaTeX layout writes documentation comments: "% " before every
// line, "%" on empty ones.

#include "layout/ir.hpp"

#include <string>

namespace quorvel::formatter {

inline Ir percent_block(Ir child) {
  return Ir::line_prefixed(std::string("%"), "% ", std::move(child));
}

} // namespace quorvel::formatter
