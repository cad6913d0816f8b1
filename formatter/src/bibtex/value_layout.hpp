#pragma once

#include "bib/semantic/field_db.hpp"
#include "bibtex/green_access.hpp"
#include "layout/ir.hpp"
#include "tree/green.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layout of field values. Texts of the tree are referred to, not copied: the layout
// document must be printed while the tree and the arena live.
namespace quorvel::bib::formatter {

using ::quorvel::formatter::Ir;

// One BRACE_GROUP, QUOTED or LITERAL part: a brace group as written; a quoted part as written,
// or with `convert` and balanced braces inside, with braces for its quotes; a literal as it is.
Ir value_part_text(const tree::GreenNode& part, bool convert, TextArena& arena);

// The value parts of a VALUE node with a copy of `separator` between every two; the `#` tokens,
// white space and comments between them are dropped.
Ir join_parts(const Ir& separator, bool convert, const tree::GreenNode& value, TextArena& arena);

// The parts joined by " # ".
Ir format_concatenation(const tree::GreenNode& value, bool convert, TextArena& arena);

// Where a refilled value goes: its continuation lines start `hang` columns further in than the
// field line, which is indented by `indent`; its first word starts at column `indent + hang`.
struct ValuePlace {
  std::size_t indent;
  std::size_t hang;
  std::size_t line_width;
};

// What a refillable value is refilled from: a single part of a name or literal field that may be
// refilled gives its words, or for a name field its names; a word that ends in an escaped blank
// is glued to the next (the printer drops the blanks that end a line, which would leave a bare
// backslash before the line break). Between items goes `flat`, or `broken_end` and a break.
struct Refill {
  std::vector<std::string_view> items;
  std::string_view flat;
  std::string_view broken_end;
  bool spans_lines = false; // an item holds a line break (inside braces or math)
};
std::optional<Refill> refill_of(const tree::GreenNode& value, BibFieldCategory category,
                                TextArena& arena);

// The value of a field of the category: a single refillable part of a name or literal field is
// refilled word by word (names joined by " and"), everything else keeps its parts.
Ir format_value(const tree::GreenNode& value, BibFieldCategory category, const ValuePlace& place,
                TextArena& arena);

// Where a fill breaks items that start at `column` (and after a break at `indent_column`): the
// index of the first item of every line. Between two items stands a separator `flat_width` wide
// when the next item still ends within the line width, else a line break. The printer breaks an
// `Ir::Fill` of single-line texts exactly so; refilled values are broken here, which spares the
// layout document two nodes a word.
std::vector<std::size_t> fill_breaks(const std::vector<std::string_view>& items,
                                     std::size_t flat_width, std::size_t column,
                                     std::size_t indent_column, std::size_t line_width);

// The lines of `fill_breaks` as texts: items joined by `flat`, every line but the last ending
// in `broken_end`.
std::vector<std::string> fill_lines(const std::vector<std::string_view>& items,
                                    std::string_view flat, std::string_view broken_end,
                                    std::size_t column, std::size_t indent_column,
                                    std::size_t line_width);

} // namespace quorvel::bib::formatter
