#include "format_invariants.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <string>

namespace quorvel::corpus {

namespace {

constexpr std::string_view kBlanks = " \t\n\r";

// Walks the characters of a text that are neither white space nor inside a skipped range.
class SignificantCursor {
public:
  SignificantCursor(std::string_view text, std::span<const ByteRange> skip)
      : text_(text), skip_(skip) {
    advance_from(0);
  }

  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t offset() const { return std::min(pos_, text_.size()); }
  std::string_view character() const { return text_.substr(pos_, length_); }
  void next() { advance_from(pos_ + length_); }

private:
  void advance_from(std::size_t pos) {
    while (pos < text_.size()) {
      while (next_skip_ < skip_.size() && skip_[next_skip_].end <= pos)
        ++next_skip_;
      if (next_skip_ < skip_.size() && skip_[next_skip_].start <= pos) {
        pos = skip_[next_skip_].end;
        continue;
      }
      const unicode::Decoded d = unicode::decode_at(text_, pos);
      if (!unicode::is_white_space(d.code_point)) {
        pos_ = pos;
        length_ = d.length;
        return;
      }
      pos += d.length;
    }
    pos_ = text_.size();
    length_ = 0;
  }

  std::string_view text_;
  std::span<const ByteRange> skip_;
  std::size_t next_skip_ = 0;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
};

// The text with every CRLF pair written as LF.
std::string without_carriage_returns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string_view trim_start(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trim_end(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The text that a piece must keep in the output, line breaks as LF.
std::string expected_piece(std::string_view input, ByteRange piece, PieceEdges edges) {
  const std::size_t end = std::min(piece.end, input.size());
  const std::size_t start = std::min(piece.start, end);
  std::string_view text = input.substr(start, end - start);
  if (edges == PieceEdges::Inner) text = trim_start(text);
  // The output's end is trimmed; so is its blank tail, which the piece may end with.
  if (edges == PieceEdges::Inner || input.find_first_not_of(kBlanks, end) == std::string::npos) {
    text = trim_end(text);
  }
  std::string kept = without_carriage_returns(text);
  // A carriage return that ends the piece may pair with a line feed after it.
  if (!kept.empty() && kept.back() == '\r') kept.pop_back();
  return kept;
}

} // namespace

std::optional<std::size_t> first_difference(std::string_view a, std::string_view b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end() && ib == b.end()) return std::nullopt;
  return static_cast<std::size_t>(ia - a.begin());
}

std::optional<TextMismatch> first_text_mismatch(std::string_view input,
                                                std::span<const ByteRange> input_skip,
                                                std::string_view output,
                                                std::span<const ByteRange> output_skip) {
  SignificantCursor in(input, input_skip);
  SignificantCursor out(output, output_skip);
  while (!in.at_end() && !out.at_end()) {
    if (in.character() != out.character()) break;
    in.next();
    out.next();
  }
  if (in.at_end() && out.at_end()) return std::nullopt;
  return TextMismatch{in.offset(), out.offset()};
}

std::optional<std::size_t> first_missing_piece(std::string_view input,
                                               std::span<const ByteRange> pieces,
                                               std::string_view output, PieceEdges edges) {
  if (pieces.empty()) return std::nullopt;
  const std::string haystack = without_carriage_returns(output);
  std::size_t from = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string needle = expected_piece(input, pieces[i], edges);
    if (needle.empty()) continue;
    const std::size_t found = haystack.find(needle, from);
    if (found == std::string::npos) return i;
    from = found + needle.size();
  }
  return std::nullopt;
}

std::size_t line_of(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

std::string snippet(std::string_view text, std::size_t offset, std::size_t width) {
  if (offset >= text.size()) return "<end of text>";
  std::size_t end = std::min(text.size(), offset + width);
  while (end < text.size() && !unicode::is_char_boundary(text, end))
    ++end;
  std::string out = "\"";
  for (const char c : text.substr(offset, end - offset)) {
    switch (c) {
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '"':
      out += "\\\"";
      break;
    default:
      out += c;
    }
  }
  return out + (end < text.size() ? "\"..." : "\"");
}

namespace {

// The role of the character at an offset, for offsets visited in increasing order.
class RoleCursor {
public:
  explicit RoleCursor(std::span<const RoleRange> roles) : roles_(roles) {}
  CharRole at(std::size_t offset) {
    while (next_ < roles_.size() && roles_[next_].range.end <= offset)
      ++next_;
    if (next_ < roles_.size() && roles_[next_].range.start <= offset) return roles_[next_].role;
    return CharRole::Code;
  }

private:
  std::span<const RoleRange> roles_;
  std::size_t next_ = 0;
};

} // namespace

std::optional<TextMismatch> first_role_mismatch(std::string_view input,
                                                std::span<const ByteRange> input_skip,
                                                std::span<const RoleRange> input_roles,
                                                std::string_view output,
                                                std::span<const ByteRange> output_skip,
                                                std::span<const RoleRange> output_roles) {
  SignificantCursor in(input, input_skip);
  SignificantCursor out(output, output_skip);
  RoleCursor in_roles(input_roles);
  RoleCursor out_roles(output_roles);
  while (!in.at_end() && !out.at_end()) {
    if (in.character() != out.character()) return std::nullopt;
    if (in_roles.at(in.offset()) != out_roles.at(out.offset())) {
      return TextMismatch{in.offset(), out.offset()};
    }
    in.next();
    out.next();
  }
  return std::nullopt;
}

namespace {

// Whether the byte before `end` is escaped: an odd run of backslashes stands before it.
bool escaped(std::string_view text, std::size_t end) {
  std::size_t backslashes = 0;
  while (end > 1 + backslashes && text[end - 2 - backslashes] == '\\')
    ++backslashes;
  return backslashes % 2 == 1;
}

// The start of a bracketed group `[...]` that ends right before `end` (brackets inside braces
// and escaped ones left out); nothing when the text before `end` is not one.
std::optional<std::size_t> bracket_group_start(std::string_view text, std::size_t end) {
  if (end == 0 || text[end - 1] != ']' || escaped(text, end)) return std::nullopt;
  std::size_t brackets = 0;
  std::size_t braces = 0;
  for (std::size_t i = end; i > 0; --i) {
    const char c = text[i - 1];
    if (c == '\n' || c == '\r') return std::nullopt;
    if (escaped(text, i)) continue;
    if (c == '}') ++braces;
    if (c == '{') {
      if (braces == 0) return std::nullopt;
      --braces;
    }
    if (braces != 0) continue;
    if (c == ']') ++brackets;
    if (c == '[' && --brackets == 0) return i - 1;
  }
  return std::nullopt;
}

// The start of an overlay `<...>` that ends right before `end`, on one line.
std::optional<std::size_t> overlay_start(std::string_view text, std::size_t end) {
  if (end == 0 || text[end - 1] != '>') return std::nullopt;
  const std::size_t open = text.find_last_of("<\n\r", end - 1);
  if (open == std::string_view::npos || text[open] != '<') return std::nullopt;
  return open;
}

// Whether the text before `end` is a list item's label: the control word `\item`, then
// overlays and bracketed labels without space between them.
bool ends_item_label(std::string_view text, std::size_t end) {
  for (;;) {
    std::optional<std::size_t> open = bracket_group_start(text, end);
    if (!open) open = overlay_start(text, end);
    if (!open) break;
    end = *open;
  }
  constexpr std::string_view kItem = "\\item";
  if (end < kItem.size() || text.substr(end - kItem.size(), kItem.size()) != kItem) return false;
  // `\\item` is a line break and a word.
  return !escaped(text, end - kItem.size() + 1);
}

} // namespace

std::optional<std::size_t> first_unbroken_line(std::string_view output,
                                               std::span<const std::size_t> breaks,
                                               std::size_t width) {
  // Characters are the bytes that are not UTF-8 continuation bytes.
  const auto chars = [](std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
      n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  auto next_break = breaks.begin();
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t feed = output.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? output.size() : feed;
    const std::string_view line = output.substr(start, end - start);
    while (next_break != breaks.end() && *next_break < start)
      ++next_break;
    if (chars(line) > width) {
      const std::size_t indent = std::min(line.find_first_not_of(" \t"), line.size());
      for (auto it = next_break; it != breaks.end() && *it < end; ++it) {
        if (*it < start + indent || ends_item_label(output, *it)) continue;
        if (chars(output.substr(start, *it - start)) <= width) return start;
        break;
      }
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return std::nullopt;
}

} // namespace quorvel::corpus
