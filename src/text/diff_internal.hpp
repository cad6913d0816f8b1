#pragma once

// The parts of the line diff, over lines already turned into numbers (equal lines, equal
// numbers). Changes are recorded as one flag per line of each side.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::text::diff_detail {

using LineId = std::uint32_t;

// One flag per line, with an always-clear flag before the first and after the last line, so
// that scans may look one step beyond either end.
class ChangeFlags {
public:
  explicit ChangeFlags(std::size_t lines) : flags_(lines + 2, 0) {}
  std::size_t size() const { return flags_.size() - 2; }
  // `line` may lie anywhere; lines outside the text are never changed.
  bool operator[](std::ptrdiff_t line) const {
    const std::size_t at = static_cast<std::size_t>(line + 1);
    return at < flags_.size() && flags_[at] != 0;
  }
  void set(std::ptrdiff_t line, bool changed) {
    flags_[static_cast<std::size_t>(line + 1)] = changed ? 1 : 0;
  }

private:
  std::vector<std::uint8_t> flags_;
};

// The lines of each side that have no equal (or, in a long run of such lines, too many
// equals) on the other side: they are changes whatever the search finds, and leaving them
// out keeps the search small.
struct Discards {
  std::vector<bool> old_lines;
  std::vector<bool> new_lines;
};
Discards find_discards(std::span<const LineId> a, std::span<const LineId> b);

// Marks in the flags a shortest (or, beyond a cost that grows with the sizes, a good) edit
// script from `a` to `b`: Myers's search from both ends for a middle snake, applied to
// halves until they are trivial. Linear memory.
void mark_changes(std::span<const LineId> a, std::span<const LineId> b, ChangeFlags& a_changed,
                  ChangeFlags& b_changed);

// Slides every run of changed lines as far down as equal lines allow, merging runs that meet,
// and then back up to line up with a run of changes on the other side where one exists.
void shift_boundaries(std::span<const LineId> ids, ChangeFlags& changed,
                      const ChangeFlags& other_changed);

} // namespace quorvel::text::diff_detail
