/*
 * Maps byte offsets to lines through a sorted list of line starts and a parallel list of non-ASCII
 * flags. Construction scans the whole text; an edit shifts the later starts, rescans the changed
 * stretch and splices both lists alike. Lookups rely on the first start being 0 and on edits being
 * applied in the order they happened.
 */
#include "text/line_index.hpp"

#include "base/internal_error.hpp"

#include <algorithm>
#include <iterator>

namespace quorvel::text {

namespace {

// Replaces the elements [first, last) of `items` by `replacement`, reusing the slots it can.
template <typename T, typename Range>
void splice(std::vector<T>& items, std::size_t first, std::size_t last, const Range& replacement) {
  const std::size_t removed = last - first;
  const std::size_t added = std::size(replacement);
  const std::size_t common = std::min(removed, added);
  auto source = std::begin(replacement);
  // Overlapping slots are overwritten first, then the difference is erased or inserted. Replacing
  // three elements by one writes one and erases two.
  for (std::size_t k = 0; k < common; ++k, ++source)
    items[first + k] = *source;
  const auto at = items.begin() + static_cast<std::ptrdiff_t>(first + common);
  if (removed > added) {
    items.erase(at, items.begin() + static_cast<std::ptrdiff_t>(last));
  } else {
    items.insert(at, source, std::end(replacement));
  }
}

} // namespace

LineIndex::LineIndex() : starts_{0}, non_ascii_{false} {}

LineIndex::LineIndex(std::string_view text) {
  // Only a capacity guess; shorter lines make the vector grow.
  starts_.reserve(text.size() / 40 + 1);
  starts_.push_back(0);
  line_index::scan_line_starts(text, 0, text, starts_);
  non_ascii_.assign(starts_.size(), false);
  // One scan of the whole text spares pure ASCII input the scan per line.
  if (line_index::contains_non_ascii(text)) {
    for (std::size_t line = 0; line < starts_.size(); ++line) {
      non_ascii_[line] = line_has_non_ascii(text, line);
    }
  }
}

void LineIndex::apply_edit(std::size_t start, std::size_t end, std::size_t inserted_length,
                           std::string_view new_text) {
  // The length is checked before the subtraction, which would otherwise wrap; adding start and
  // length instead could overflow.
  if (start > end || inserted_length > new_text.size() ||
      start > new_text.size() - inserted_length) {
    base::internal_error("LineIndex::apply_edit: the edit does not fit the new text");
  }
  const std::size_t inserted_end = start + inserted_length;

  // Starts in start..=end depend on removed bytes or on the byte before the edit: rescanned.
  // The first start (0) always stays.
  const auto first_it = std::lower_bound(starts_.begin() + 1, starts_.end(), start);
  const auto last_it = std::upper_bound(first_it, starts_.end(), end);
  const auto first = static_cast<std::size_t>(first_it - starts_.begin());
  const auto last = static_cast<std::size_t>(last_it - starts_.begin());

  // Replacing 3..5 of "ab\ncd\nef" by "x\ny" gives inserted_end 6, so start 6 becomes 7. These
  // starts exceed end, so subtracting first cannot wrap.
  for (auto it = last_it; it != starts_.end(); ++it)
    *it = *it - end + inserted_end;
  if (last < starts_.size() && starts_.back() > new_text.size()) {
    base::internal_error("LineIndex::apply_edit: the index does not belong to the old text");
  }

  // One byte early, so that a CR before the edit and an LF that opens the inserted text are
  // seen together as one break.
  const std::size_t from = start == 0 ? 0 : start - 1;
  std::vector<std::size_t> found;
  // If the insertion ends in CR and LF follows, the start after that LF is already among the
  // shifted ones.
  line_index::scan_line_starts(new_text.substr(from, inserted_end - from), from, new_text, found);

  splice(starts_, first, last, found);
  splice(non_ascii_, first, last, std::vector<bool>(found.size(), false));
  // The line before the first replaced start may contain the edit, so its flag is recomputed too.
  // first is at least 1, as the search skipped index 0. This must follow the splices, since line
  // ends are read from starts_.
  for (std::size_t line = first - 1; line < first + found.size(); ++line) {
    non_ascii_[line] = line_has_non_ascii(new_text, line);
  }
}

bool LineIndex::line_has_non_ascii(std::string_view text, std::size_t line) const {
  if (line >= starts_.size()) return false;
  // Clamping keeps substr in range when the text is shorter than the index expects.
  const std::size_t begin = std::min(starts_[line], text.size());
  const std::size_t end =
      line + 1 < starts_.size() ? std::clamp(starts_[line + 1], begin, text.size()) : text.size();
  return line_index::contains_non_ascii(text.substr(begin, end - begin));
}

std::size_t LineIndex::line_of(std::size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::optional<std::size_t> LineIndex::line_start(std::size_t line) const {
  if (line >= starts_.size()) return std::nullopt;
  return starts_[line];
}

} // namespace quorvel::text
