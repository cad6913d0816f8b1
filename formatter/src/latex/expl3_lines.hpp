#pragma once

// The line buffer of the expl3 code layout: statements are collected segment by segment and
// finished into lines, each line with the break that goes before it.

#include "layout/ir.hpp"

#include <optional>
#include <vector>

namespace quorvel::formatter::core {

// The three lists of an `Expl3Lines`, empty, with the room they had.
struct Expl3LineStorage {
  std::vector<Ir> lines;
  std::vector<Ir> segment;
  std::vector<Ir> statement;
};

// Lists that finished expl3 blocks gave back, lent to the next blocks: a package is tens of
// thousands of blocks (one per expl3 group, nested), and lists of their own cost each of them
// three allocations and three frees. A stack, since blocks nest. Shared by the copies of one
// formatting call's context; used by one thread.
class Expl3LinePool {
public:
  Expl3LineStorage take();
  void give_back(Expl3LineStorage storage);

private:
  std::vector<Expl3LineStorage> free_;
};

struct Expl3Lines {
  // Lists of its own: most blocks finish one or two lines, so room for two (each with its
  // break) from the start spares the list's growth from one item. A segment and a statement
  // are refilled for every line of the block: room for a few items each spares their growth by
  // doubling (one allocation instead of four for eight items).
  Expl3Lines() {
    lines.reserve(4);
    segment.reserve(8);
    statement.reserve(8);
  }
  // Lists lent by `pool` (none: lists of its own), given back, emptied, at the end.
  explicit Expl3Lines(Expl3LinePool* pool);
  Expl3Lines(const Expl3Lines&) = delete;
  Expl3Lines& operator=(const Expl3Lines&) = delete;
  ~Expl3Lines();

  // The finished lines, each after the break that goes before it, in one list (break, line,
  // break, line, ...): the first break is never printed.
  std::vector<Ir> lines;
  // The break the next finished line gets.
  Ir next_separator = Ir::hard_line();
  // The items of the current segment: the material since the last separator inside the
  // statement.
  std::vector<Ir> segment;
  // The finished segments of the current statement, with a separator between every two.
  std::vector<Ir> statement;
  // The separator before the next segment of the statement.
  std::optional<Ir> pending;
  // A statement of several segments is filled breaking all once one segment breaks (set), or
  // filling its first line only (clear).
  bool fill_all = true;

  // Ends the segment: it joins the statement after the pending separator (a line when there is
  // none). Nothing happens for an empty segment.
  void push_line();
  // The statement as one layout (emptied): its only item, or a fill of its items.
  Ir take_line();
  // Ends the segment and finishes the statement as a line (when it holds anything); the pending
  // separator is cleared and `fill_all` set in every case.
  void commit_line();
  // Finishes a line with `layout`.
  void finish_line(Ir layout);
  // Finishes a line with `layout` after `separator`; `next_separator` is left as it is.
  void add_line(Ir separator, Ir layout) {
    lines.push_back(std::move(separator));
    lines.push_back(std::move(layout));
  }
  bool has_lines() const { return !lines.empty(); }
  // The last finished line (there must be one).
  Ir& last_line() { return lines.back(); }
  // The lines with their separators.
  Ir finish() &&;

private:
  Expl3LinePool* pool_ = nullptr;
};

} // namespace quorvel::formatter::core
