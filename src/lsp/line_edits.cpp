/*
 * Computes a line diff. Both texts are cut into line views, a table of common subsequence lengths
 * is filled from the ends, and a forward walk reads it to decide at each mismatch whether to drop
 * an old line or insert a new one. Neighbouring drops and inserts gather in one open edit, which
 * the next kept line closes. Offsets refer to the old text throughout, shifted by `base`.
 */
#include "lsp/line_edits.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quorvel::lsp {

namespace {

// The lines of a text, each keeping its "\n"; a last piece without one is a line too.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// table[i * (m + 1) + j]: the longest common subsequence of old[i..] and new[j..].
std::vector<std::uint32_t> suffix_table(const std::vector<std::string_view>& old_lines,
                                        const std::vector<std::string_view>& new_lines) {
  const std::size_t n = old_lines.size();
  const std::size_t m = new_lines.size();
  // The extra row and column stay zero: nothing is in common once either side is used up. Filling
  // from the last line back means the cells read are already done.
  std::vector<std::uint32_t> table((n + 1) * (m + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
    return table[i * (m + 1) + j];
  };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = old_lines[i] == new_lines[j] ? at(i + 1, j + 1) + 1
                                              : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  return table;
}

} // namespace

std::vector<ByteEdit> line_edits(std::string_view old_text, std::string_view new_text,
                                 std::size_t base) {
  const std::vector<std::string_view> old_lines = lines_of(old_text);
  const std::vector<std::string_view> new_lines = lines_of(new_text);
  const std::size_t n = old_lines.size();
  const std::size_t m = new_lines.size();
  // Dividing instead of multiplying avoids overflow: with 2,000 old lines the limit is 2,000 new
  // ones, and 2,001 give the single edit.
  if (n != 0 && m > kMaxLineDiffPairs / n) {
    return {ByteEdit{base, base + old_text.size(), std::string(new_text)}};
  }
  const std::vector<std::uint32_t> table = suffix_table(old_lines, new_lines);
  const auto at = [&](std::size_t i, std::size_t j) { return table[i * (m + 1) + j]; };

  std::vector<ByteEdit> edits;
  std::optional<ByteEdit> open;
  std::size_t offset = base; // start of old line i
  const auto edit = [&]() -> ByteEdit& {
    if (!open) open = ByteEdit{offset, offset, {}};
    return *open;
  };
  const auto close = [&] {
    if (open) edits.push_back(std::move(*open));
    open.reset();
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    if (old_lines[i] == new_lines[j]) {
      close();
      offset += old_lines[i].size();
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      // A tie drops the old line first. When one line `a` becomes one line `b`, the edit takes in
      // the old line here and the last loop appends the new one, giving a single replacement.
      edit().end = offset + old_lines[i].size();
      offset += old_lines[i].size();
      ++i;
    } else {
      edit().text.append(new_lines[j]);
      ++j;
    }
  }
  for (; i < n; ++i) {
    edit().end = offset + old_lines[i].size();
    offset += old_lines[i].size();
  }
  for (; j < m; ++j)
    edit().text.append(new_lines[j]);
  close();
  return edits;
}

} // namespace quorvel::lsp
