/*
 * Computes a line diff and cuts it into hunks. split_lines yields the lines, diff_lines turns two
 * lists of them into runs, and group_hunks trims the runs to their context. Inside diff_lines,
 * lines become ids, the common ends are set aside, some lines are flagged as changed without a
 * search, the rest is searched, and the flags of both sides are then walked in step to form runs.
 * The steps communicate through those flags, so they must run in this order.
 */
#include "text/diff.hpp"

#include "text/diff_internal.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorvel::text {

namespace {

using diff_detail::ChangeFlags;

// How many equal lines on each side of the differing middle the search looks at.
constexpr std::size_t kHorizon = 3;
using diff_detail::LineId;

// Each distinct line gets a small number, so that the search compares numbers.
struct InternedLines {
  std::vector<LineId> old_ids;
  std::vector<LineId> new_ids;
};

// Both sides share one map, so two lines get the same id exactly when their bytes are equal. Old
// lines x, y, x and new lines y, z become 0, 1, 0 and 1, 2.
InternedLines intern(std::span<const std::string_view> old_lines,
                     std::span<const std::string_view> new_lines) {
  std::unordered_map<std::string_view, LineId> ids;
  ids.reserve(old_lines.size() + new_lines.size());
  const auto id_of = [&](std::string_view line) {
    // `try_emplace` allocates a node only for a line not seen before.
    return ids.try_emplace(line, static_cast<LineId>(ids.size())).first->second;
  };
  InternedLines out;
  out.old_ids.reserve(old_lines.size());
  out.new_ids.reserve(new_lines.size());
  for (std::string_view line : old_lines)
    out.old_ids.push_back(id_of(line));
  for (std::string_view line : new_lines)
    out.new_ids.push_back(id_of(line));
  return out;
}

// The lines of a side that take part in the search, and where each sits in the side.
struct Kept {
  std::vector<LineId> ids;
  std::vector<std::size_t> lines;
};

// Flags the discarded lines as changed right away and packs the others together with their
// original positions. If the second of three lines is discarded, `lines` holds 0 and 2.
Kept kept_lines(std::span<const LineId> side, const std::vector<bool>& discarded,
                ChangeFlags& changed) {
  Kept kept;
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (discarded[i]) {
      changed.set(static_cast<std::ptrdiff_t>(i), true);
    } else {
      kept.ids.push_back(side[i]);
      kept.lines.push_back(i);
    }
  }
  return kept;
}

void copy_back(const ChangeFlags& kept_changed, const Kept& kept, ChangeFlags& changed) {
  for (std::size_t k = 0; k < kept.lines.size(); ++k) {
    if (kept_changed[static_cast<std::ptrdiff_t>(k)]) {
      changed.set(static_cast<std::ptrdiff_t>(kept.lines[k]), true);
    }
  }
}

// Appends a run, joining it with the previous one where they belong together.
void append_run(std::vector<DiffOp>& ops, bool equal, std::size_t old_start, std::size_t old_len,
                std::size_t new_start, std::size_t new_len) {
  if (old_len == 0 && new_len == 0) return;
  // A join keeps the earlier run's tag. append_flagged passes touching deletions and insertions in
  // a single call, so it is equal runs that get joined here.
  if (!ops.empty() && (ops.back().tag == DiffTag::Equal) == equal) {
    ops.back().old_len += old_len;
    ops.back().new_len += new_len;
    return;
  }
  DiffTag tag = DiffTag::Equal;
  if (!equal) {
    tag = old_len == 0 ? DiffTag::Insert : new_len == 0 ? DiffTag::Delete : DiffTag::Replace;
  }
  ops.push_back({tag, old_start, old_len, new_start, new_len});
}

// Turns the flags of the middle stretch (which starts at line `offset` of both texts) into runs.
void append_flagged(std::vector<DiffOp>& ops, const ChangeFlags& old_changed,
                    const ChangeFlags& new_changed, std::size_t offset) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(old_changed.size());
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(new_changed.size());
  std::ptrdiff_t i = 0;
  std::ptrdiff_t j = 0;
  while (i < n || j < m) {
    // Either index may stand just past its side's last line, so the flag there has to read as
    // unchanged; the inner loops stop on it too. Unflagged lines must pair up one to one, because
    // the equal branch advances both sides together.
    if (old_changed[i] || new_changed[j]) {
      const std::ptrdiff_t i0 = i;
      const std::ptrdiff_t j0 = j;
      while (old_changed[i])
        ++i;
      while (new_changed[j])
        ++j;
      append_run(ops, false, offset + static_cast<std::size_t>(i0),
                 static_cast<std::size_t>(i - i0), offset + static_cast<std::size_t>(j0),
                 static_cast<std::size_t>(j - j0));
    } else {
      append_run(ops, true, offset + static_cast<std::size_t>(i), 1,
                 offset + static_cast<std::size_t>(j), 1);
      ++i;
      ++j;
    }
  }
}

} // namespace

// The views point into `text`, which must outlive them. A text ending in a line feed gets no empty
// line after it.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::vector<DiffOp> diff_lines(std::span<const std::string_view> old_lines,
                               std::span<const std::string_view> new_lines) {
  const InternedLines lines = intern(old_lines, new_lines);
  const std::span<const LineId> a = lines.old_ids;
  const std::span<const LineId> b = lines.new_ids;

  // Equal first and last lines are never part of a change. The search still sees a few of
  // them next to the differing middle, as GNU diff's does: they count when lines are matched
  // up, and changes may slide into them.
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
    ++prefix;
  std::size_t suffix = 0;
  // Stopping at the prefix keeps a line from being counted at both ends: for old x, x and new x,
  // x, x the prefix is 2 and the suffix 0.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  // If two texts of ten lines differ only at index 5, prefix 5 and suffix 4 shrink to 2 and 1, and
  // seven lines enter the middle.
  prefix -= std::min(prefix, kHorizon);
  suffix -= std::min(suffix, kHorizon);
  const std::span<const LineId> a_mid = a.subspan(prefix, a.size() - prefix - suffix);
  const std::span<const LineId> b_mid = b.subspan(prefix, b.size() - prefix - suffix);

  ChangeFlags old_changed(a_mid.size());
  ChangeFlags new_changed(b_mid.size());
  const diff_detail::Discards discards = diff_detail::find_discards(a_mid, b_mid);
  const Kept old_kept = kept_lines(a_mid, discards.old_lines, old_changed);
  const Kept new_kept = kept_lines(b_mid, discards.new_lines, new_changed);
  ChangeFlags old_kept_changed(old_kept.ids.size());
  ChangeFlags new_kept_changed(new_kept.ids.size());
  diff_detail::mark_changes(old_kept.ids, new_kept.ids, old_kept_changed, new_kept_changed);
  copy_back(old_kept_changed, old_kept, old_changed);
  copy_back(new_kept_changed, new_kept, new_changed);
  // These calls take the whole middle, not the packed lists, so the flags of both sides have to be
  // copied back first.
  diff_detail::shift_boundaries(a_mid, old_changed, new_changed);
  diff_detail::shift_boundaries(b_mid, new_changed, old_changed);

  std::vector<DiffOp> ops;
  append_run(ops, true, 0, prefix, 0, prefix);
  append_flagged(ops, old_changed, new_changed, prefix);
  // Where the middle ends in equal lines, this run joins them; identical texts thus come out as
  // one equal run.
  append_run(ops, true, a.size() - suffix, suffix, b.size() - suffix, suffix);
  return ops;
}

std::vector<Hunk> group_hunks(std::span<const DiffOp> ops, std::size_t context) {
  std::vector<Hunk> hunks;
  if (ops.empty()) return hunks;
  std::vector<DiffOp> runs(ops.begin(), ops.end());
  if (DiffOp& first = runs.front(); first.tag == DiffTag::Equal && first.old_len > context) {
    const std::size_t cut = first.old_len - context;
    first = {DiffTag::Equal, first.old_start + cut, context, first.new_start + cut, context};
  }
  if (DiffOp& last = runs.back(); last.tag == DiffTag::Equal && last.old_len > context) {
    last.old_len = last.new_len = context;
  }

  Hunk current;
  for (const DiffOp& op : runs) {
    if (op.tag == DiffTag::Equal && op.old_len > 2 * context && !current.empty()) {
      current.push_back({DiffTag::Equal, op.old_start, context, op.new_start, context});
      hunks.push_back(std::move(current));
      const std::size_t skip = op.old_len - context;
      current = {{DiffTag::Equal, op.old_start + skip, context, op.new_start + skip, context}};
    } else {
      current.push_back(op);
    }
  }
  // A lone equal run is what remains of a script without changes.
  const bool only_equal = current.size() == 1 && current.front().tag == DiffTag::Equal;
  if (!current.empty() && !only_equal) hunks.push_back(std::move(current));
  return hunks;
}

} // namespace quorvel::text
