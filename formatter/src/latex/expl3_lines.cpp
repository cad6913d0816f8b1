#include "latex/expl3_lines.hpp"

#include <span>

namespace quorvel::formatter::core {

namespace {

// A list grown much larger than a block needs (a package's longest block) is not kept: it
// would hold its room for the rest of the call.
constexpr std::size_t kKeptCapacity = 256;

void keep_room(std::vector<Ir>& list) {
  list.clear();
  if (list.capacity() > kKeptCapacity) std::vector<Ir>().swap(list);
}

} // namespace

Expl3LineStorage Expl3LinePool::take() {
  if (free_.empty()) {
    Expl3LineStorage storage;
    storage.lines.reserve(4);
    storage.segment.reserve(8);
    storage.statement.reserve(8);
    return storage;
  }
  Expl3LineStorage storage = std::move(free_.back());
  free_.pop_back();
  return storage;
}

void Expl3LinePool::give_back(Expl3LineStorage storage) {
  keep_room(storage.lines);
  keep_room(storage.segment);
  keep_room(storage.statement);
  free_.push_back(std::move(storage));
}

Expl3Lines::Expl3Lines(Expl3LinePool* pool) : pool_(pool) {
  if (!pool_) {
    lines.reserve(4);
    segment.reserve(8);
    statement.reserve(8);
    return;
  }
  Expl3LineStorage storage = pool_->take();
  lines = std::move(storage.lines);
  segment = std::move(storage.segment);
  statement = std::move(storage.statement);
}

Expl3Lines::~Expl3Lines() {
  if (!pool_) return;
  pool_->give_back(
      Expl3LineStorage{std::move(lines), std::move(segment), std::move(statement)});
}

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
