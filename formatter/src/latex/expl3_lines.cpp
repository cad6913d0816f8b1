#include "latex/expl3_lines.hpp"

#include <span>

namespace quorvel::formatter::core {

void Expl3Lines::push_line() {
  if (segment.empty()) return;
  if (!statement.empty()) statement.push_back(pending ? std::move(*pending) : Ir::line());
  // The segment keeps its storage for the next one: most statements hold a few segments.
  statement.push_back(Ir::concat_moving(segment));
  segment.clear();
  pending.reset();
}

Ir Expl3Lines::take_line() {
  Ir line = Ir::empty();
  if (statement.size() == 1) {
    line = std::move(statement.front());
  } else if (!statement.empty()) {
    line = Ir::list_moving(fill_all ? Ir::FillThenBreakAll : Ir::FillFirstLine, statement);
  }
  // Emptied, not given away: the next statement reuses the storage.
  statement.clear();
  return line;
}

void Expl3Lines::commit_line() {
  push_line();
  if (!statement.empty()) finish_line(take_line());
  pending.reset();
  fill_all = true;
}

void Expl3Lines::finish_line(Ir layout) {
  add_line(std::move(next_separator), std::move(layout));
  next_separator = Ir::hard_line();
}

Ir Expl3Lines::finish() && {
  commit_line();
  if (lines.empty()) return Ir::empty();
  return Ir::concat_moving(std::span<Ir>(lines).subspan(1));
}

} // namespace quorvel::formatter::core
