/*
 * Turns a field value into layout nodes in one of two ways. `format_value` asks `refill_of` for
 * the words or names of the value; when it gets them, `filled` breaks them into lines and the
 * result is written in braces. When it gets nothing, the value's parts are joined by " # " with
 * their inner text left alone. Line breaking is decided by `fill_breaks`, which works on widths
 * alone, so the layout path and `fill_lines` break at the same places. Texts built on the way are
 * put in the arena, because the layout nodes only borrow them.
 */
#include "bibtex/value_layout.hpp"

#include "bibtex/words.hpp"
#include "layout/width.hpp"

#include <span>

namespace quorvel::bib::formatter {

namespace {

bool is_value_part(SyntaxKind kind) {
  return kind == SyntaxKind::BRACE_GROUP || kind == SyntaxKind::QUOTED ||
         kind == SyntaxKind::LITERAL;
}

std::size_t width_of(std::string_view text) {
  return ::quorvel::formatter::text_width(text);
}

bool holds_line_feed(const std::vector<std::string_view>& items) {
  for (const std::string_view item : items)
    if (item.find('\n') != std::string_view::npos) return true;
  return false;
}

// The items as the printer's fill: what it does with items that span lines (a line break inside
// braces), whose later lines start at column 0.
Ir fill_ir(const std::vector<std::string_view>& items, const Ir& separator) {
  // Items and separators alternate, so three items give five entries, and the list never begins or
  // ends with a separator.
  std::vector<Ir> list;
  list.reserve(items.size() * 2);
  for (const std::string_view item : items) {
    if (!list.empty()) list.push_back(separator);
    list.push_back(Ir::verbatim_borrowed(item));
  }
  // A single item has no place to break, so it is returned without a fill around it.
  if (list.size() == 1) return std::move(list.front());
  return Ir::list(Ir::Fill, std::move(list));
}

// Whether a word ends in an escaped blank (`\ `) or carriage return: the printer drops the
// blanks that end a line and the output line ending takes a carriage return before a line feed,
// so a break after such a word would leave a bare backslash, which reads the line break as the
// escaped character the next time.
bool ends_with_escaped_blank(std::string_view word) {
  if (word.empty() || (word.back() != ' ' && word.back() != '\t' && word.back() != '\r')) {
    return false;
  }
  std::size_t backslashes = 0;
  for (std::size_t i = word.size() - 1; i > 0 && word[i - 1] == '\\'; --i)
    ++backslashes;
  return backslashes % 2 == 1;
}

// The items with every one that ends in an escaped blank joined to the next by `flat`, so that
// no line ends after it.
std::vector<std::string_view> glue_escaped_blanks(const std::vector<std::string_view>& items,
                                                  std::string_view flat, TextArena& arena) {
  std::vector<std::string_view> out;
  out.reserve(items.size());
  std::string pending;
  bool gluing = false;
  for (const std::string_view item : items) {
    if (gluing) {
      pending += flat;
      pending += item;
    } else {
      pending.assign(item);
    }
    gluing = ends_with_escaped_blank(item);
    if (gluing) continue;
    // `pending` is longer than the item only if something was glued in front of it. At equal size
    // the original view is passed on and the arena is not used.
    out.push_back(pending.size() == item.size() ? item : arena.store(pending));
  }
  // The last item may itself end in an escaped blank. Nothing follows to glue it to, but it must
  // still be put out or its text would be lost.
  if (gluing) out.push_back(arena.store(pending));
  return out;
}

// The items broken into lines (`fill_breaks`), each line written as it stands.
Ir filled(const Refill& refill, const ValuePlace& place, TextArena& arena) {
  const std::vector<std::string_view>& items = refill.items;
  if (items.empty()) return Ir::empty();
  // An item with a line break inside has no single width, so `fill_breaks` could not tell the
  // column after it. The choice of breaks is left to the printer's fill, with `broken_end` and a
  // line as the separator.
  if (refill.spans_lines) {
    return fill_ir(items, Ir::concat(Ir::text(std::string(refill.broken_end)), Ir::line()));
  }
  // The first line and the continuation lines start at the same column, so it is passed twice: an
  // indent of 2 and a hang of 10 give column 12 for both.
  const std::size_t column = place.indent + place.hang;
  const std::vector<std::size_t> starts =
      fill_breaks(items, width_of(refill.flat), column, column, place.line_width);
  std::vector<Ir> lines;
  lines.reserve(starts.size() * 2);
  for (std::size_t line = 0; line < starts.size(); ++line) {
    const std::size_t end = line + 1 < starts.size() ? starts[line + 1] : items.size();
    const std::span<const std::string_view> words(items.data() + starts[line], end - starts[line]);
    if (!lines.empty()) lines.push_back(Ir::hard_line());
    // `broken_end` is added only while items remain, so the last name is not followed by " and".
    lines.push_back(Ir::verbatim_borrowed(arena.store_joined(
        words, refill.flat, end < items.size() ? refill.broken_end : std::string_view())));
  }
  return Ir::concat(std::move(lines));
}

} // namespace

Ir value_part_text(const tree::GreenNode& part, bool convert, TextArena& arena) {
  const SyntaxKind kind = green_kind(part);
  if (kind == SyntaxKind::QUOTED && convert) {
    const std::string_view text = arena.store_text(part);
    // Quotes and braces are one byte each, so they are swapped in place: `"ab"` becomes `{ab}`. A
    // text such as `"a}b"` keeps its quotes, since its inner brace would close the new group
    // early.
    if (is_convertible_quoted(text)) {
      std::string braced(text);
      braced.front() = '{';
      braced.back() = '}';
      return Ir::verbatim_borrowed(arena.store(braced));
    }
    return Ir::verbatim_borrowed(text);
  }
  if (kind == SyntaxKind::LITERAL && part.child_count() == 1 && part.child(0)->is_token()) {
    // One token: its text lives in the tree.
    return Ir::verbatim_borrowed(part.child(0)->as_token()->text());
  }
  return Ir::verbatim_borrowed(arena.store_text(part));
}

Ir join_parts(const Ir& separator, bool convert, const tree::GreenNode& value, TextArena& arena) {
  std::vector<Ir> parts;
  for (const tree::GreenElement* child : value.children()) {
    if (child->is_node() && is_value_part(green_kind(*child))) {
      parts.push_back(value_part_text(*child->as_node(), convert, arena));
    }
  }
  return Ir::join(separator, std::move(parts));
}

Ir format_concatenation(const tree::GreenNode& value, bool convert, TextArena& arena) {
  return join_parts(Ir::text(" # "), convert, value, arena);
}

std::vector<std::size_t> fill_breaks(const std::vector<std::string_view>& items,
                                     std::size_t flat_width, std::size_t column,
                                     std::size_t indent_column, std::size_t line_width) {
  using ::quorvel::formatter::sat_add;
  std::vector<std::size_t> starts;
  if (items.empty()) return starts;
  // The first item opens the first line even if it is too wide, because no break could make it
  // fit.
  starts.push_back(0);
  column = sat_add(column, width_of(items.front()));
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::size_t width = width_of(items[i]);
    // Adds the separator and the item to where the line ends now; ending exactly at the line width
    // still fits. With widths 4, 3 and 5, a separator of 1, both columns 2 and a line width of 10,
    // the first item ends at 6, the second at 10 and stays, the third would end at 16 and starts a
    // new line ending at 7. The result is 0, 2.
    const std::size_t flat_end = sat_add(sat_add(column, flat_width), width);
    if (flat_end <= line_width) {
      column = flat_end;
    } else {
      starts.push_back(i);
      column = sat_add(indent_column, width);
    }
  }
  return starts;
}

std::vector<std::string> fill_lines(const std::vector<std::string_view>& items,
                                    std::string_view flat, std::string_view broken_end,
                                    std::size_t column, std::size_t indent_column,
                                    std::size_t line_width) {
  // No items give no starts and so no lines, not one empty line.
  const std::vector<std::size_t> starts =
      fill_breaks(items, width_of(flat), column, indent_column, line_width);
  std::vector<std::string> lines;
  for (std::size_t line = 0; line < starts.size(); ++line) {
    const std::size_t end = line + 1 < starts.size() ? starts[line + 1] : items.size();
    std::string text;
    for (std::size_t i = starts[line]; i < end; ++i) {
      if (i > starts[line]) text += flat;
      text += items[i];
    }
    // For the names `A` and `B` on separate lines with " and" as `broken_end`, this gives `A and`
    // and then `B`.
    if (end < items.size()) text += broken_end;
    lines.push_back(std::move(text));
  }
  return lines;
}

std::optional<Refill> refill_of(const tree::GreenNode& value, BibFieldCategory category,
                                TextArena& arena) {
  if (category != BibFieldCategory::Name && category != BibFieldCategory::Literal) {
    return std::nullopt;
  }
  // Ends up as the last value part seen, and is null when there is none. It may be used only once
  // `parts` is known to be 1, which is why the count is tested first below.
  const tree::GreenNode* only = nullptr;
  std::size_t parts = 0;
  for (const tree::GreenElement* child : value.children()) {
    if (child->is_node() && is_value_part(green_kind(*child))) {
      only = child->as_node();
      ++parts;
    }
  }
  // A concatenation cannot be refilled as one text. A bare literal is left out because
  // `format_value` puts braces around what it refills, which would turn a macro name into plain
  // text.
  if (parts != 1 || green_kind(*only) == SyntaxKind::LITERAL) return std::nullopt;
  // The part's text goes to the arena first, because the words are views into it and are still
  // used after this function returns.
  const std::optional<std::string_view> inner =
      reshapeable_inner(green_kind(*only), arena.store_text(*only));
  if (!inner) return std::nullopt;

  Refill refill;
  const std::vector<std::string_view> words = split_words(*inner);
  if (category == BibFieldCategory::Name) {
    // Names are joined by single spaces, so they are new texts.
    std::vector<std::string_view> names;
    for (const std::string& name : split_names(words))
      names.push_back(arena.store(name));
    refill.flat = " and ";
    refill.broken_end = " and";
    refill.items = glue_escaped_blanks(names, refill.flat, arena);
  } else {
    refill.flat = " ";
    refill.broken_end = "";
    refill.items = glue_escaped_blanks(words, refill.flat, arena);
  }
  // Tested after the gluing, on the items that will really be laid out.
  refill.spans_lines = holds_line_feed(refill.items);
  return refill;
}

Ir format_value(const tree::GreenNode& value, BibFieldCategory category, const ValuePlace& place,
                TextArena& arena) {
  const std::optional<Refill> refill = refill_of(value, category, arena);
  if (!refill) {
    // Only verbatim fields keep their quotes here; in the other categories quoted parts are turned
    // into braced ones where their braces allow it.
    return format_concatenation(value, category != BibFieldCategory::Verbatim, arena);
  }
  Ir body = filled(*refill, place, arena);
  // An empty body gets no indent, so a value of blanks alone comes out as `{}`.
  if (!body.is_empty()) body = Ir::indent_by(place.hang, std::move(body));
  return Ir::concat(Ir::text("{"), std::move(body), Ir::text("}"));
}

} // namespace quorvel::bib::formatter
