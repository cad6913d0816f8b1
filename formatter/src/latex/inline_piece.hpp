#pragma once

#include "layout/ir.hpp"

namespace quorvel::formatter::core {

// A piece of an inline command that the flow treats as a word, and whether the source broke
// the line before it (after the comma that ends the piece before it): a fill that keeps
// authored breaks where it can prefers that break.
struct InlinePiece {
  Ir layout;
  bool newline_before = false;
};

} // namespace quorvel::formatter::core
