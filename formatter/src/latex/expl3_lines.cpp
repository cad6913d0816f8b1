#include "latex/expl3_lines.hpp"

namespace quorvel::formatter::core {

void Expl3Lines::push_line() {
  if (segment.empty()) return;
  if (!statement.empty()) statement.push_back(pending ? std::move(*pending) : Ir::line());
  statement.push_back(Ir::concat(std::move(segment)));
  segment.clear();
  pending.reset();
}

Ir Expl3Lines::take_line() {
  std::vector<Ir> items = std::move(statement);
  statement.clear();
  if (items.empty()) return Ir::empty();
  if (items.size() == 1) return std::move(items.front());
  return Ir::list(fill_all ? Ir::FillThenBreakAll : Ir::FillFirstLine, std::move(items));
}

void Expl3Lines::commit_line() {
  push_line();
  if (!statement.empty()) finish_line(take_line());
  pending.reset();
  fill_all = true;
}

void Expl3Lines::finish_line(Ir layout) {
  separators.push_back(std::move(next_separator));
  next_separator = Ir::hard_line();
  lines.push_back(std::move(layout));
}

Ir Expl3Lines::finish() && {
  commit_line();
  std::vector<Ir> out;
  out.reserve(2 * lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out.push_back(std::move(separators[k]));
    out.push_back(std::move(lines[k]));
  }
  return Ir::concat(std::move(out));
}

} // namespace quorvel::formatter::core
