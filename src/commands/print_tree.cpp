#include "commands/print_tree.hpp"

#include "syntax/latex/kind.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <cstring>
#include <fmt/format.h>
#include <iterator>
#include <string_view>
#include <utf8proc.h>
#include <vector>

namespace quorvel::commands {

namespace {

// Grapheme_Extend, approximated by utf8proc's grapheme-break class Extend. That class also
// holds the emoji modifiers U+1F3FB..U+1F3FF, which are not Grapheme_Extend; they are taken out.
bool is_grapheme_extend(char32_t c) {
  if (c >= 0x1F3FB && c <= 0x1F3FF) return false;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass ==
         UTF8PROC_BOUNDCLASS_EXTEND;
}

// Control, format, surrogate, private-use, unassigned and separator characters (but the ASCII
// space), and combining marks: characters that would be invisible or garble the listing.
bool needs_code_point_escape(char32_t c) {
  if (c < 0x80) return c < 0x20 || c == 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
  case UTF8PROC_CATEGORY_CC:
  case UTF8PROC_CATEGORY_CF:
  case UTF8PROC_CATEGORY_CS:
  case UTF8PROC_CATEGORY_CO:
  case UTF8PROC_CATEGORY_CN:
  case UTF8PROC_CATEGORY_ZL:
  case UTF8PROC_CATEGORY_ZP:
  case UTF8PROC_CATEGORY_ZS:
    return true;
  default:
    return is_grapheme_extend(c);
  }
}

// How a byte appears in a quoted text: itself (kPlain), after a backslash as the letter given,
// or as what its decoded character needs (kGeneral: non-ASCII bytes, and the control characters
// that are shown by their code point). The one table for the listing's quick path and for
// `append_quoted`.
constexpr char kPlain = 1;
constexpr char kGeneral = 0;
constexpr std::array<char, 256> kQuoted = [] {
  std::array<char, 256> table{};
  for (int c = 0x20; c < 0x7F; ++c)
    table[static_cast<std::size_t>(c)] = kPlain;
  table['\\'] = '\\';
  table['"'] = '"';
  table['\t'] = 't';
  table['\r'] = 'r';
  table['\n'] = 'n';
  table['\0'] = '0';
  return table;
}();

// A byte that stands for itself in a quoted text: printable ASCII but the backslash and the
// double quote. Most token texts consist of these only.
bool is_plain_byte(unsigned char c) {
  return kQuoted[c] == kPlain;
}

void append_quoted(std::string_view text, std::string& out) {
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t run = pos;
    while (run < text.size() && is_plain_byte(static_cast<unsigned char>(text[run])))
      ++run;
    if (run != pos) {
      out.append(text.substr(pos, run - pos));
      pos = run;
      continue;
    }
    const unicode::Decoded d = unicode::decode_at(text, pos);
    const std::size_t length = d.length;
    const char letter = d.code_point < 0x80 ? kQuoted[d.code_point] : kGeneral;
    if (letter != kGeneral && letter != kPlain) {
      out += '\\';
      out += letter;
    } else if (d.code_point == U'\uFFFD' && length == 1) {
      // A byte that is not UTF-8 (trees of checked texts never hold one): show its value.
      fmt::format_to(std::back_inserter(out), "\\x{{{:02x}}}",
                     static_cast<unsigned char>(text[pos]));
    } else if (needs_code_point_escape(d.code_point)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}",
                     static_cast<std::uint32_t>(d.code_point));
    } else {
      out.append(text.substr(pos, length));
    }
    pos += length;
  }
  out += '"';
}

// Decimal digits of `n`, two at a time from a table of the pairs 00 to 99 (every listing line
// carries two offsets).
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The most digits an offset has.
constexpr std::size_t kMaxDigits = 10;

// Writes `n` at `at`, which has room for kMaxDigits bytes, and returns the end of its digits.
// The digits are made from the last one on in a buffer of their own and copied whole, so
// that their count need not be known first.
char* write_number(char* at, std::uint32_t n) {
  char digits[kMaxDigits];
  char* p = digits + kMaxDigits;
  while (n >= 100) {
    const std::uint32_t pair = (n % 100) * 2;
    n /= 100;
    p -= 2;
    std::memcpy(p, &kDigitPairs[pair], 2);
  }
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[n * 2], 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  const auto count = static_cast<std::size_t>(digits + kMaxDigits - p);
  std::memcpy(at, p, count);
  return at + count;
}

// Copies `text` quoted to `at`, which has room for twice its size; null when a byte of it
// needs `append_quoted`.
char* write_quoted(char* at, std::string_view text) {
  for (const char c : text) {
    const char how = kQuoted[static_cast<unsigned char>(c)];
    if (how == kPlain) {
      *at++ = c;
    } else if (how == kGeneral) {
      return nullptr;
    } else {
      *at++ = '\\';
      *at++ = how;
    }
  }
  return at;
}

// Indentation, kind name and offsets of one line are put together here and appended at once.
constexpr std::size_t kLineRoom = 512;
constexpr std::size_t kIndentRoom = 128;
// The head after the indentation: the kind name, `@`, two offsets of up to ten digits, `..`.
constexpr std::size_t kOffsetsRoom = 1 + kMaxDigits + 2 + kMaxDigits;

// One line: `KIND@start..end` after the indentation of `depth`, then for a token a space and
// its quoted text.
void append_line(std::size_t depth, tree::RawKind raw, tree::TextSize start, tree::TextSize len,
                 const tree::GreenToken* token, std::string& out) {
  char line[kLineRoom];
  char* p = line;
  const std::size_t indent = 2 * depth;
  if (indent <= kIndentRoom) {
    std::memset(p, ' ', indent);
    p += indent;
  } else {
    out.append(indent, ' ');
  }
  const std::string_view name = syntax::kind_name(syntax::from_raw(raw));
  const std::size_t head_room = name.size() + kOffsetsRoom;
  if (static_cast<std::size_t>(p - line) + head_room > kLineRoom) {
    out.append(line, static_cast<std::size_t>(p - line));
    out += name;
    p = line;
  } else {
    std::memcpy(p, name.data(), name.size());
    p += name.size();
  }
  *p++ = '@';
  p = write_number(p, start);
  *p++ = '.';
  *p++ = '.';
  p = write_number(p, start + len);
  if (token == nullptr) {
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
    return;
  }
  const std::string_view text = token->text();
  // A space, the quotes, the line break and every byte escaped.
  if (static_cast<std::size_t>(p - line) + 4 + 2 * text.size() <= kLineRoom) {
    char* const head_end = p;
    *p++ = ' ';
    *p++ = '"';
    if (char* const quoted = write_quoted(p, text)) {
      p = quoted;
      *p++ = '"';
      *p++ = '\n';
      out.append(line, static_cast<std::size_t>(p - line));
      return;
    }
    p = head_end;
  }
  out.append(line, static_cast<std::size_t>(p - line));
  out += ' ';
  append_quoted(text, out);
  out += '\n';
}

// One position of the walk: a node, the next child to print and the node's start offset.
struct Frame {
  const tree::GreenNode* node;
  std::uint32_t next;
  tree::TextSize offset;
};

// The preorder walk over the green tree, with an explicit stack instead of recursion and
// without making a cursor for every node. `line_done` runs after each line; false stops.
template <class LineDone>
bool walk(const tree::SyntaxNode& root, std::size_t depth, std::string& out, LineDone line_done) {
  append_line(depth, root.raw_kind(), root.offset(), root.green().text_len(), nullptr, out);
  if (!line_done()) return false;
  std::vector<Frame> stack;
  stack.push_back({&root.green(), 0, root.offset()});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.node->child_count()) {
      stack.pop_back();
      continue;
    }
    const std::uint32_t index = top.next++;
    const tree::GreenElement* child = top.node->child(index);
    const tree::TextSize start = top.offset + top.node->child_offset(index);
    const std::size_t level = depth + stack.size();
    const tree::GreenToken* token = child->as_token();
    append_line(level, child->kind(), start, child->text_len(), token, out);
    if (token == nullptr) stack.push_back({child->as_node(), 0, start});
    if (!line_done()) return false;
  }
  return true;
}

} // namespace

void print_tree(const tree::SyntaxNode& node, std::size_t depth, std::string& out) {
  walk(node, depth, out, [] { return true; });
}

bool stream_tree(const tree::SyntaxNode& node, std::size_t depth, std::size_t piece_size,
                 const ListingWriter& write) {
  std::string piece;
  piece.reserve(piece_size + piece_size / 4);
  const bool complete = walk(node, depth, piece, [&piece, piece_size, &write] {
    if (piece.size() < piece_size) return true;
    const bool written = write(piece);
    piece.clear();
    return written;
  });
  if (!complete) return false;
  return piece.empty() || write(piece);
}

} // namespace quorvel::commands
