#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::text {

// The lines of a text, each keeping its terminator: a line ends after "\n" (a "\r" before it
// stays part of the line); a last line without "\n" is kept as it is. An empty text has no
// lines.
std::vector<std::string_view> split_lines(std::string_view text);

enum class DiffTag : std::uint8_t { Equal, Delete, Insert, Replace };

// One run of a line diff: `old_len` lines of the old text from `old_start` and `new_len` lines
// of the new text from `new_start` (0-based). Equal runs have equal lengths; a deletion has no
// new lines and an insertion no old lines, but both carry the position on the other side.
struct DiffOp {
  DiffTag tag = DiffTag::Equal;
  std::size_t old_start = 0;
  std::size_t old_len = 0;
  std::size_t new_start = 0;
  std::size_t new_len = 0;

  friend bool operator==(const DiffOp&, const DiffOp&) = default;
};

// A shortest edit script that turns `old_lines` into `new_lines`, as runs in order: equal runs
// alternate with changes, and a deletion next to an insertion is one replacement. The script
// and its ties are those of GNU diff (lines without an equal on the other side are changes at
// once; a two-sided Myers search; changes slid down as far as equal lines allow), so the hunks
// come out as `diff -U3` prints them. Memory is linear; when texts differ by thousands of
// lines the search settles for a good script instead of a shortest one.
std::vector<DiffOp> diff_lines(std::span<const std::string_view> old_lines,
                               std::span<const std::string_view> new_lines);

using Hunk = std::vector<DiffOp>;

// Groups the runs into hunks with `context` lines of context: a leading equal run is cut to its
// last `context` lines, a trailing one to its first; an equal run inside that is longer than
// twice the context ends a hunk after its first `context` lines and starts the next with its
// last `context` lines. A script without changes gives no hunk.
std::vector<Hunk> group_hunks(std::span<const DiffOp> ops, std::size_t context = 3);

} // namespace quorvel::text
