#include "text/diff_internal.hpp"

#include <algorithm>

namespace quorvel::text::diff_detail {

namespace {

enum Mark : std::uint8_t { Keep = 0, Discard = 1, Provisional = 2 };

// Lines that match more lines than this on the other side may be left out: 5, doubled for
// every factor of four in the side's length beyond 64 lines (about the square root).
std::size_t many_matches(std::size_t lines) {
  std::size_t many = 5;
  for (std::size_t rest = (lines / 64) >> 2; rest > 0; rest >>= 2)
    many *= 2;
  return many;
}

// How often each line id occurs on a side, indexed by id.
using IdCounts = std::vector<std::size_t>;

std::vector<Mark> initial_marks(std::span<const LineId> side, const IdCounts& other_counts) {
  const std::size_t many = many_matches(side.size());
  std::vector<Mark> marks(side.size(), Keep);
  for (std::size_t i = 0; i < side.size(); ++i) {
    const std::size_t matches = other_counts[side[i]];
    if (matches == 0) {
      marks[i] = Discard;
    } else if (matches > many) {
      marks[i] = Provisional;
    }
  }
  return marks;
}

// Within a run of left-out lines, cancels every stretch of `minimum` or more provisional ones.
void cancel_long_provisional_stretches(std::vector<Mark>& marks, std::size_t first,
                                       std::size_t length) {
  std::size_t minimum = 1;
  for (std::size_t rest = length >> 2; (rest >>= 2) > 0;)
    minimum <<= 1;
  ++minimum;
  std::size_t consecutive = 0;
  for (std::size_t k = 0; k < length; ++k) {
    Mark& mark = marks[first + k];
    if (mark != Provisional) {
      consecutive = 0;
    } else if (++consecutive == minimum) {
      k -= consecutive; // back to the stretch's start (the loop steps onto it), cancelling it all
    } else if (consecutive > minimum) {
      mark = Keep;
    }
  }
}

// From one end of a run, cancels provisional lines until three left-out lines in a row, or
// a left-out line at least 8 lines in. `step` is +1 from the start, -1 from the end.
void cancel_provisional_edge(std::vector<Mark>& marks, std::size_t edge, std::size_t length,
                             std::ptrdiff_t step) {
  std::size_t consecutive = 0;
  for (std::size_t k = 0; k < length; ++k) {
    Mark& mark = marks[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edge) +
                                                step * static_cast<std::ptrdiff_t>(k))];
    if (k >= 8 && mark == Discard) break;
    if (mark == Provisional) {
      consecutive = 0;
      mark = Keep;
    } else if (mark == Keep) {
      consecutive = 0;
    } else {
      ++consecutive;
    }
    if (consecutive == 3) break;
  }
}

// Provisional lines are left out only inside runs of left-out lines that begin and end with a
// line that matches nothing, and only where they do not dominate the run.
void settle_provisional(std::vector<Mark>& marks) {
  const std::size_t end = marks.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (marks[i] == Provisional) {
      marks[i] = Keep;
      continue;
    }
    if (marks[i] == Keep) continue;
    std::size_t j = i;
    std::size_t provisional = 0;
    for (; j < end && marks[j] != Keep; ++j) {
      if (marks[j] == Provisional) ++provisional;
    }
    while (j > i && marks[j - 1] == Provisional) {
      marks[--j] = Keep;
      --provisional;
    }
    const std::size_t length = j - i;
    if (provisional * 4 > length) {
      while (j > i) {
        if (marks[--j] == Provisional) marks[j] = Keep;
      }
      continue;
    }
    cancel_long_provisional_stretches(marks, i, length);
    cancel_provisional_edge(marks, i, length, 1);
    i += length - 1;
    cancel_provisional_edge(marks, i, length, -1);
  }
}

std::vector<bool> discarded(std::span<const LineId> side, const IdCounts& other_counts) {
  std::vector<Mark> marks = initial_marks(side, other_counts);
  settle_provisional(marks);
  std::vector<bool> out(side.size());
  for (std::size_t i = 0; i < side.size(); ++i)
    out[i] = marks[i] != Keep;
  return out;
}

// The ids are small numbers given in order of first occurrence, so the counts are a list.
IdCounts counts_of(std::span<const LineId> side, std::size_t id_count) {
  IdCounts counts(id_count, 0);
  for (LineId id : side)
    ++counts[id];
  return counts;
}

std::size_t id_count(std::span<const LineId> a, std::span<const LineId> b) {
  LineId largest = 0;
  for (std::span<const LineId> side : {a, b}) {
    if (!side.empty()) largest = std::max(largest, *std::max_element(side.begin(), side.end()));
  }
  return std::size_t{largest} + 1;
}

} // namespace

Discards find_discards(std::span<const LineId> a, std::span<const LineId> b) {
  const std::size_t ids = id_count(a, b);
  return {discarded(a, counts_of(b, ids)), discarded(b, counts_of(a, ids))};
}

} // namespace quorvel::text::diff_detail
