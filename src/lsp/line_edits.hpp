#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// One replacement of bytes [start, end) of the old text.
struct ByteEdit {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;

  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

// Above this many old-line times new-line pairs no line table is built.
inline constexpr std::size_t kMaxLineDiffPairs = 4'000'000;

// The edits that turn `old_text` (which starts at byte `base` of its document) into
// `new_text`, line by line: lines (each with its "\n") that a longest common subsequence keeps
// stay untouched, every run of dropped and inserted lines becomes one edit. In document order,
// never overlapping. With more than `kMaxLineDiffPairs` line pairs, one edit replaces all.
std::vector<ByteEdit> line_edits(std::string_view old_text, std::string_view new_text,
                                 std::size_t base);

} // namespace quorvel::lsp
