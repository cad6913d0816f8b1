#include "commands/print_tree.hpp"

#include "syntax/kind.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>
#include <iterator>
#include <string_view>
#include <utf8proc.h>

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

void append_quoted(std::string_view text, std::string& out) {
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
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

void append_head(std::size_t depth, tree::RawKind raw, tree::TextRange range, std::string& out) {
  out.append(2 * depth, ' ');
  fmt::format_to(std::back_inserter(out), "{}@{}..{}", syntax::kind_name(syntax::from_raw(raw)),
                 range.start(), range.end());
}

} // namespace

void print_tree(const tree::SyntaxNode& node, std::size_t depth, std::string& out) {
  std::size_t level = depth;
  for (const auto& event : node.preorder_with_tokens()) {
    const tree::SyntaxElement& element = event.item;
    if (event.is_leave()) {
      if (element.is_node()) --level;
      continue;
    }
    if (const tree::SyntaxToken* token = element.as_token()) {
      append_head(level, token->raw_kind(), token->text_range(), out);
      out += ' ';
      append_quoted(token->text(), out);
      out += '\n';
    } else {
      append_head(level, element.raw_kind(), element.text_range(), out);
      out += '\n';
      ++level;
    }
  }
}

} // namespace quorvel::commands
