#include "text/diff_internal.hpp"

namespace quorvel::text::diff_detail {

void shift_boundaries(std::span<const LineId> ids, ChangeFlags& changed,
                      const ChangeFlags& other_changed) {
  const auto id = [&](std::ptrdiff_t line) { return ids[static_cast<std::size_t>(line)]; };
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(ids.size());
  std::ptrdiff_t i = 0; // this side
  std::ptrdiff_t j = 0; // the matching place on the other side

  while (true) {
    // Find the next run of changes, keeping `j` on the line that matches `i`.
    while (i < end && !changed[i]) {
      while (other_changed[j])
        ++j;
      ++j;
      ++i;
    }
    if (i == end) break;
    std::ptrdiff_t start = i;
    while (changed[++i]) {
    }
    while (other_changed[j])
      ++j;

    // Where the run still lines up with a change on the other side (`end`: nowhere).
    std::ptrdiff_t corresponding = end;
    std::ptrdiff_t run_length = 0;
    do {
      run_length = i - start;
      // Slide up while the line above equals the run's last line; runs that meet merge.
      while (start > 0 && id(start - 1) == id(i - 1)) {
        changed.set(--start, true);
        changed.set(--i, false);
        while (changed[start - 1])
          --start;
        while (other_changed[--j]) {
        }
      }
      corresponding = other_changed[j - 1] ? i : end;
      // Then slide down while the run's first line equals the line below it.
      while (i != end && id(start) == id(i)) {
        changed.set(start++, false);
        changed.set(i++, true);
        while (changed[i])
          ++i;
        while (other_changed[++j])
          corresponding = i;
      }
    } while (run_length != i - start);

    // Move back up to where the run lines up with the other side's change, if anywhere.
    while (corresponding < i) {
      changed.set(--start, true);
      changed.set(--i, false);
      while (other_changed[--j]) {
      }
    }
  }
}

} // namespace quorvel::text::diff_detail
