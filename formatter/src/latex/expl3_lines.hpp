#pragma once

// The line buffer of the expl3 code layout: statements are collected segment by segment and
// finished into lines, each line with the break that goes before it.

#include "latex/ir_list_pool.hpp"
#include "layout/ir.hpp"

#include <optional>
#include <vector>

namespace quorvel::formatter::core {

struct Expl3Lines {
  // The lists are borrowed from `pool` (none: lists of their own) and given back, emptied, at
  // the end. Most blocks finish one or two lines: room for two (each with its break) from the
  // start spares the list's growth from one item. A segment and a statement are refilled for
  // every line of the block: room for a few items each spares their growth by doubling (one
  // allocation instead of four for eight items).
  explicit Expl3Lines(IrListPool* pool = nullptr)
      : lines_storage_(pool, 4), segment_storage_(pool, 8), statement_storage_(pool, 8) {}

private:
  BorrowedIrList lines_storage_;
  BorrowedIrList segment_storage_;
  BorrowedIrList statement_storage_;

public:
  // The finished lines, each after the break that goes before it, in one list (break, line,
  // break, line, ...): the first break is never printed.
  std::vector<Ir>& lines = lines_storage_.items;
  // The break the next finished line gets.
  Ir next_separator = Ir::hard_line();
  // The items of the current segment: the material since the last separator inside the
  // statement.
  std::vector<Ir>& segment = segment_storage_.items;
  // The finished segments of the current statement, with a separator between every two.
  std::vector<Ir>& statement = statement_storage_.items;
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
};

} // namespace quorvel::formatter::core
