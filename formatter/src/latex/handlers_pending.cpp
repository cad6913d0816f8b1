// The node handler whose layout is not written yet: the layout of one math element for the
// math run. It declines, so that the run lays the element out by its ordinary layout.
#include "latex/handlers.hpp"

namespace quorvel::formatter::core {

std::optional<Ir> format_math_body(bool, const tree::SyntaxElement&, const FormatContext&, bool) {
  return std::nullopt;
}

} // namespace quorvel::formatter::core
