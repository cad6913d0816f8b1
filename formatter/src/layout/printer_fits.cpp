// The fits check: how a subtree measures when laid out flat.

#include "layout/printer_internal.hpp"

#include <vector>

namespace quorvel::formatter::printer {

namespace detail {

// Walks the subtree in print order with its own stack, so a deep tree does not deepen the call
// stack.
FitResult fits_walk(std::size_t width, std::size_t column, const Ir& node, FitMode mode) {
  std::vector<const Ir*> stack{&node};
  const auto push_all = [&stack](std::span<const Ir> items) {
    // Pushed from last to first, so that the first item is popped first.
    for (std::size_t i = items.size(); i > 0; --i)
      stack.push_back(&items[i - 1]);
  };
  // Adds a width; false when the check has failed (or, leniently, succeeded) with it.
  std::optional<FitResult> ended;
  const auto add = [&](std::size_t w, bool is_text) {
    column = sat_add(column, w);
    if (mode == FitMode::Measure || column <= width) return true;
    // At width 80 from column 10, a text 90 wide is accepted leniently, since no line could hold
    // it, while one 75 wide ends at 85 and fails.
    ended = FitResult{mode == FitMode::FirstLineLenient && is_text && w >= width, column};
    return false;
  };
  const auto forced_break = [&] {
    return FitResult{mode == FitMode::FirstLine || mode == FitMode::FirstLineLenient, column};
  };
  while (!stack.empty()) {
    const Ir& ir = *stack.back();
    stack.pop_back();
    switch (ir.tag()) {
    case Ir::Text:
    case Ir::RawText:
      if (!add(ir.str_width(), true)) return *ended;
      break;
    case Ir::Verbatim:
      // Returns before any width is added, so the column leaves out the text's own first line.
      if (formatter::detail::text_has_line_feed(ir)) return forced_break();
      if (!add(ir.str_width(), true)) return *ended;
      break;
    case Ir::Line:
    case Ir::SoftLine:
      if (!add(1, false)) return *ended;
      break;
    case Ir::ZeroWidthLine:
    case Ir::ZeroWidthVerbatim:
    case Ir::Empty:
      break;
    case Ir::HardLine:
    case Ir::BlankLine:
      return forced_break();
    case Ir::Concat:
    case Ir::Fill:
    case Ir::FillThenBreakAll:
    case Ir::FillFirstLine:
      push_all(ir.items());
      break;
    case Ir::OptimalFill:
      // The spaces between the items are added in one go; the test keeps `size() - 1` from
      // wrapping around on an empty fill.
      if (!ir.items().empty()) {
        if (!add(ir.items().size() - 1, false)) return *ended;
        push_all(ir.items());
      }
      break;
    case Ir::Indent:
    case Ir::IndentBy:
    case Ir::Align:
    case Ir::LinePrefixed:
      stack.push_back(&ir.child());
      break;
    case Ir::IfFits:
      stack.push_back(&ir.first());
      break;
    case Ir::IfBreak:
      stack.push_back(&ir.flat());
      break;
    case Ir::Group:
      // The printer would break such a group even inside a flat parent, so the content cannot be
      // all flat.
      if (mode == FitMode::AllFlat && ir.should_break()) return FitResult{false, column};
      stack.push_back(&ir.child());
      break;
    case Ir::ConditionalGroup:
    case Ir::ConditionalGroupAllLines:
      if (!ir.items().empty()) stack.push_back(&ir.items().front());
      break;
    }
  }
  return FitResult{true, column};
}

} // namespace detail

FitResult fits(std::size_t width, std::size_t column, const Ir& node, FitMode mode) {
  const formatter::detail::FlatMeasure m = formatter::detail::measure_of(node);
  switch (mode) {
  case FitMode::Measure:
    return FitResult{!m.hard, sat_add(column, m.hard_width)};
  case FitMode::FirstLine: {
    // Columns only grow, so the last width test before the end decides.
    const std::size_t end = sat_add(column, m.hard_width);
    // Without `hard_touch` the width is not tested, so such content fits even from a column
    // already past the limit.
    return FitResult{!m.hard_touch || end <= width, end};
  }
  case FitMode::AllFlat: {
    const std::size_t end = sat_add(column, m.stop_width);
    // A `stop` fails at any width. Otherwise, at width 80 from column 75, a `stop_width` of 5 ends
    // at 80 and fits, while 6 does not.
    return FitResult{!m.stop && (!m.stop_touch || end <= width), end};
  }
  // Leniency depends on the width of the single text that overflows, which the cached totals do
  // not tell, so this mode needs the walk.
  case FitMode::FirstLineLenient:
    break;
  }
  return detail::fits_walk(width, column, node, mode);
}

} // namespace quorvel::formatter::printer
