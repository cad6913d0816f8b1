#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::text {

// Where each line of a text starts, with a flag per line telling whether the line holds a byte
// of 0x80 or more. Line breaks are LF, CR LF (one break) and a lone CR; a text that ends with a
// line break has a last, empty line starting at the text's length.
class LineIndex {
public:
  // The index of the empty text: one line starting at 0.
  LineIndex();
  explicit LineIndex(std::string_view text);
  static LineIndex build(std::string_view text) { return LineIndex(text); }

  // Updates an index built for the old text so that it describes `new_text`, which is the old
  // text with bytes start..end replaced by `inserted_length` bytes. Only the edited stretch is
  // rescanned; later starts are shifted. Aborts when the arguments cannot describe such an edit.
  void apply_edit(std::size_t start, std::size_t end, std::size_t inserted_length,
                  std::string_view new_text);

  // The non-ASCII flag of `line`, computed from the bytes of `text` (its line break included).
  bool line_has_non_ascii(std::string_view text, std::size_t line) const;

  const std::vector<std::size_t>& line_starts() const { return starts_; }
  const std::vector<bool>& line_non_ascii() const { return non_ascii_; }
  std::size_t line_count() const { return starts_.size(); }
  bool is_non_ascii(std::size_t line) const { return non_ascii_[line]; }

  // The 0-based line that holds `offset`; an offset past the text lies on the last line.
  std::size_t line_of(std::size_t offset) const;
  // The start offset of a 0-based line; nothing for a line past the last.
  std::optional<std::size_t> line_start(std::size_t line) const;

  bool operator==(const LineIndex&) const = default;

private:
  std::vector<std::size_t> starts_;
  std::vector<bool> non_ascii_;
};

namespace line_index {

// Appends to `starts` the start offsets of the lines that begin inside `piece`, in order.
// `piece` lies in `text` at `base`; a CR at the end of the piece is passed over when the byte
// after it in `text` is LF (that LF starts the line).
void scan_line_starts(std::string_view piece, std::size_t base, std::string_view text,
                      std::vector<std::size_t>& starts);

// Whether any byte of `bytes` is 0x80 or more.
bool contains_non_ascii(std::string_view bytes);

} // namespace line_index

} // namespace quorvel::text
