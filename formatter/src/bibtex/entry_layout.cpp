/*
 * Turns each top-level node of a BibTeX tree into layout IR, chosen by node kind in
 * `top_level_layout`. An entry goes through a fixed sequence: comma check, comment placement in
 * source order, field sort, a check that the sort keeps what BibTeX reads, width measurement, then
 * one piece of IR per field. Where rebuilding a node could drop comments or change its reading,
 * its source text is used instead. Borrowed pieces refer to text stored in the `TextArena`, which
 * therefore has to outlive the returned `Ir`.
 */
#include "bibtex/entry_layout.hpp"

#include "bibtex/comments.hpp"
#include "bibtex/fields_read.hpp"
#include "bibtex/value_layout.hpp"
#include "layout/width.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <span>

namespace quorvel::bib::formatter {

namespace {

using bib::syntax::kind_of;
using ::quorvel::formatter::text_width;
using tree::SyntaxNode;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é", the bytes C3 A9, counts
// as one. This measures name padding, while line filling uses `text_width`.
std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string lower_type(const tree::GreenNode& entry) {
  const tree::GreenNode* type = green_child(entry, SyntaxKind::ENTRY_TYPE);
  return type ? unicode::lowercase_full(green_word_text(*type)) : std::string();
}

// Whether a COMMENT node stands in the @string or @preamble: between its elements, inside its
// field or around the `#` of its value (the only places the grammar puts them).
bool holds_comment(const tree::GreenNode& node) {
  // Looks at direct children only, so each level that can hold a comment needs its own call.
  const auto comment_among = [](const tree::GreenNode& parent) {
    for (const tree::GreenElement* child : parent.children())
      if (child->is_node() && green_kind(*child) == SyntaxKind::COMMENT) return true;
    return false;
  };
  if (comment_among(node)) return true;
  for (const tree::GreenElement* child : node.children()) {
    if (!child->is_node()) continue;
    const tree::GreenNode& inner = *child->as_node();
    // A @preamble has its VALUE directly below it; a @string has it one level deeper, inside the
    // FIELD.
    if (green_kind(inner) == SyntaxKind::VALUE && comment_among(inner)) return true;
    if (green_kind(inner) != SyntaxKind::FIELD) continue;
    if (comment_among(inner)) return true;
    const tree::GreenNode* value = green_child(inner, SyntaxKind::VALUE);
    if (value && comment_among(*value)) return true;
  }
  return false;
}

Ir source_text(const SyntaxNode& node, TextArena& arena) {
  return Ir::verbatim_borrowed(arena.store_text(node.green()));
}

struct FieldLine {
  FieldRef field;
  std::string name; // lower-cased
};

// `name = value` padded to the entry's widest name, with a comma unless it is the last field.
// A refilled value is broken into lines here (as the printer's fill would break it), and each
// line is one text: the head with the value's first line, continuation lines under its first
// word, the last one closing the brace; a layout of a few nodes a field instead of two a word.
Ir field_line(const FieldLine& line, std::size_t width, bool last, const Layout& layout,
              const BibFieldDb& db, TextArena& arena) {
  // `width` must be at least the name's character count, or the unsigned subtraction wraps. With a
  // widest name of 6, "year" gets two spaces before " = ".
  std::string head = line.name;
  head.append(width - char_count(line.name), ' ');
  head += " = ";
  const std::string_view comma = last ? "" : ",";
  const tree::GreenNode* value = line.field.value();
  if (!value) return Ir::text(head + std::string(comma));
  const BibFieldCategory category = db.field_category(line.name);
  // Continuation lines of a refilled value start under its first word, after " = {".
  const ValuePlace place{layout.indent_width, width + 4, layout.line_width};
  const std::optional<Refill> refill = refill_of(*value, category, arena);
  // `head` has no opening brace yet on this path, because `format_value` lays out the complete
  // value, delimiters included.
  if (!refill || refill->spans_lines) {
    return Ir::concat(Ir::text(std::move(head)), format_value(*value, category, place, arena),
                      Ir::text(std::string(comma)));
  }
  const std::vector<std::string_view>& items = refill->items;
  head += '{';
  if (items.empty()) return Ir::text(head + "}" + std::string(comma));
  // `hang` is relative to the entry's indented block, so the indent is added to get the real
  // column: indent 2 and width 6 give 2 + 10 = 12.
  const std::size_t column = place.indent + place.hang;
  // Each element is the index of the first word on a line. For five words, starts {0, 3} make one
  // line of words 0 to 2 and one of words 3 and 4.
  const std::vector<std::size_t> starts =
      fill_breaks(items, text_width(refill->flat), column, column, place.line_width);
  std::vector<Ir> rest;
  Ir first;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : items.size();
    const bool final_line = end == items.size();
    const std::string closing = final_line ? "}" + std::string(comma) : std::string();
    const std::span<const std::string_view> words(items.data() + starts[i], end - starts[i]);
    // The last line ends in the brace and comma, the others in `broken_end`.
    std::string_view text = arena.store_joined(
        words, refill->flat, final_line ? std::string_view(closing) : refill->broken_end);
    // The first line shares its row with the name, so it is stored again with `head` in front;
    // later lines stand alone after a hard break.
    if (i == 0) {
      first = Ir::verbatim_borrowed(arena.store(head + std::string(text)));
    } else {
      rest.push_back(Ir::hard_line());
      rest.push_back(Ir::verbatim_borrowed(text));
    }
  }
  if (rest.empty()) return first;
  return Ir::concat(std::move(first), Ir::indent_by(place.hang, Ir::concat(std::move(rest))));
}

Ir string_layout(const SyntaxNode& node, TextArena& arena) {
  const tree::GreenNode& green = node.green();
  const tree::GreenNode* field = green_child(green, SyntaxKind::FIELD);
  // The rebuilt form writes only type, name and value, so a comment would vanish from it.
  if (!field || holds_comment(green)) return source_text(node, arena);
  const Delimiters delimiters = entry_delimiters(node);
  const tree::GreenNode* name = green_child(*field, SyntaxKind::FIELD_NAME);
  std::string head = "@" + lower_type(green) + delimiters.open +
                     (name ? green_word_text(*name) : std::string()) + " = ";
  const tree::GreenNode* value = green_child(*field, SyntaxKind::VALUE);
  return Ir::concat(Ir::text(std::move(head)),
                    value ? format_concatenation(*value, false, arena) : Ir::empty(),
                    Ir::text(delimiters.close));
}

Ir preamble_layout(const SyntaxNode& node, TextArena& arena) {
  const tree::GreenNode& green = node.green();
  const tree::GreenNode* value = green_child(green, SyntaxKind::VALUE);
  if (!value || holds_comment(green)) return source_text(node, arena);
  const Delimiters delimiters = entry_delimiters(node);
  return Ir::concat(Ir::text("@" + lower_type(green) + delimiters.open),
                    format_concatenation(*value, false, arena), Ir::text(delimiters.close));
}

Ir junk_layout(const SyntaxNode& node, TextArena& arena) {
  return Ir::verbatim_borrowed(unicode::trim_white_space(arena.store_text(node.green())));
}

} // namespace

// The closer is derived from the opener, so both match in the output. Without a parenthesis token
// among the direct children, braces are used.
Delimiters entry_delimiters(const SyntaxNode& entry) {
  for (const tree::GreenElement* child : entry.green().children()) {
    if (child->is_token() && green_kind(*child) == SyntaxKind::L_PAREN) return {"(", ")"};
  }
  return {"{", "}"};
}

Ir entry_layout(const SyntaxNode& entry, const Layout& layout, FieldOrders& orders,
                TextArena& arena) {
  const tree::GreenNode& green = entry.green();
  const Delimiters delimiters = entry_delimiters(entry);
  const tree::GreenNode* key = green_child(green, SyntaxKind::KEY);
  const std::string head =
      "@" + lower_type(green) + delimiters.open + (key ? green_word_text(*key) : std::string());

  // An entry that BibTeX reads only up to a misplaced comma stays as written.
  if (!commas_as_bibtex_reads(green)) return source_text(entry, arena);
  std::vector<FieldRef> fields = fields_of(entry);
  const CommentPlacement comments = place_comments(entry, fields);
  // With no field to attach to, every comment is loose, and the entry then stays as written.
  // Otherwise it closes right after the key, without a comma.
  if (fields.empty()) {
    if (!comments.loose.empty()) return source_text(entry, arena);
    return Ir::text(head + delimiters.close);
  }

  // Comments are indexed by the fields' source order, which the sort loses.
  std::vector<std::uint32_t> source_position(green.child_count());
  // Indexed by `FieldRef::index`, the field's place among the entry's children: fields at children
  // 5 and 9 get positions 0 and 1. Slots of other children stay 0 and are not read.
  for (std::size_t i = 0; i < fields.size(); ++i)
    source_position[fields[i].index] = static_cast<std::uint32_t>(i);

  const tree::GreenNode* type = green_child(green, SyntaxKind::ENTRY_TYPE);
  std::vector<FieldRef> sorted = orders.sort(fields, type ? green_word_text(*type) : "");
  // Source positions listed in sorted order: if the sort puts the second of two fields first, this
  // is {1, 0}.
  std::vector<std::uint32_t> order;
  order.reserve(sorted.size());
  for (const FieldRef& field : sorted)
    order.push_back(source_position[field.index]);
  // BibTeX reads the fields before the first comment: an entry whose sort would move fields
  // across it keeps its fields in source order.
  if (!reads_same_fields(order, comments)) sorted = std::move(fields);

  // All names are measured before any line is built, since the padding of the first line depends
  // on the widest name.
  std::vector<FieldLine> lines;
  std::size_t width = 0;
  for (const FieldRef& field : sorted) {
    std::string name = unicode::lowercase_full(field.name());
    width = std::max(width, char_count(name));
    lines.push_back({field, std::move(name)});
  }

  std::vector<Ir> block;
  block.reserve(lines.size() * 3);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // `i` counts in output order, while the comment tables need the source position.
    const std::uint32_t source = source_position[lines[i].field.index];
    block.push_back(Ir::hard_line());
    for (const std::string& comment : comments.leading[source]) {
      block.push_back(Ir::text(comment));
      block.push_back(Ir::hard_line());
    }
    // The comma depends on the output position, so a field sorted to the end loses its comma.
    // Trailing comments follow the comma.
    block.push_back(field_line(lines[i], width, i + 1 == lines.size(), layout, orders.db(), arena));
    for (const std::string& comment : comments.trailing[source])
      block.push_back(Ir::text(" " + comment));
  }
  for (const std::string& comment : comments.loose) {
    block.push_back(Ir::hard_line());
    block.push_back(Ir::text(comment));
  }
  // The last hard line is outside the indent, which puts the closing delimiter back at the column
  // of the `@`.
  return Ir::concat(Ir::text(head + ","), Ir::indent(Ir::concat(std::move(block))), Ir::hard_line(),
                    Ir::text(delimiters.close));
}

Ir top_level_layout(const SyntaxNode& node, const Layout& layout, FieldOrders& orders,
                    TextArena& arena) {
  switch (kind_of(node)) {
  case SyntaxKind::ENTRY:
    return entry_layout(node, layout, orders, arena);
  case SyntaxKind::STRING_ENTRY:
    return string_layout(node, arena);
  case SyntaxKind::PREAMBLE_ENTRY:
    return preamble_layout(node, arena);
  case SyntaxKind::JUNK:
    return junk_layout(node, arena);
  // Kinds without a layout of their own, `@comment` entries among them, keep their source text.
  default:
    return source_text(node, arena);
  }
}

} // namespace quorvel::bib::formatter
