#include "commands/print_tree.hpp"

#include "syntax/latex/kind.hpp"
#include "unicode/utf8.hpp"

#include <charconv>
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

// A byte that stands for itself in a quoted text: printable ASCII but the backslash and the
// double quote. Most token texts consist of these only.
bool is_plain_byte(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '"';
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
    switch (d.code_point) {
    case '\\':
      out += "\\\\";
      break;
    case '"':
      out += "\\\"";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\0':
      out += "\\0";
      break;
    default:
      if (d.code_point == U'\uFFFD' && length == 1) {
        // A byte that is not UTF-8 (trees of checked texts never hold one): show its value.
        fmt::format_to(std::back_inserter(out), "\\x{{{:02x}}}",
                       static_cast<unsigned char>(text[pos]));
      } else if (needs_code_point_escape(d.code_point)) {
        fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}",
                       static_cast<std::uint32_t>(d.code_point));
      } else {
        out.append(text.substr(pos, length));
      }
    }
    pos += length;
  }
  out += '"';
}

void append_number(tree::TextSize n, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// `KIND@start..end` after the indentation of `depth`.
void append_head(std::size_t depth, tree::RawKind raw, tree::TextSize start, tree::TextSize len,
                 std::string& out) {
  out.append(2 * depth, ' ');
  out += syntax::kind_name(syntax::from_raw(raw));
  out += '@';
  append_number(start, out);
  out += "..";
  append_number(start + len, out);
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
  append_head(depth, root.raw_kind(), root.offset(), root.green().text_len(), out);
  out += '\n';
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
    append_head(level, child->kind(), start, child->text_len(), out);
    if (const tree::GreenToken* token = child->as_token()) {
      out += ' ';
      append_quoted(token->text(), out);
      out += '\n';
    } else {
      out += '\n';
      stack.push_back({child->as_node(), 0, start});
    }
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
