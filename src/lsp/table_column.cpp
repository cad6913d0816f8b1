/*
 * Works out the insertions that widen a table by one column, or refuses the table as a whole.
 * column_insertions finds the table, reads its column count from the specification group, flattens
 * the body and cuts it into rows at the line breaks; row_insertion then checks each row against
 * the old count. A doubt at one of these steps ends in none, so no partly widened table comes out.
 * add_column_at_end turns the byte offsets into editor positions and wraps them in a code action.
 */
#include "lsp/table_column.hpp"

#include "latex/colspec.hpp"
#include "lsp/protocol.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "syntax/latex/nodes.hpp"
#include "syntax/latex/outermost_group.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel::lsp::table {

namespace {

using syntax::SyntaxKind;
using tree::SyntaxElement;
using tree::SyntaxNode;

bool is_table_name(std::string_view name) {
  return name == "tabular" || name == "tabular*" || name == "array";
}

// A command that draws a rule line between rows rather than filling a cell.
bool is_rule_command(const SyntaxElement& element, const semantic::SignatureDb& own) {
  if (!element.is_node() || syntax::kind_of_node(element.node()) != SyntaxKind::COMMAND) {
    return false;
  }
  const std::optional<tree::CompactString> name = syntax::Command::name(element.node());
  if (!name) return false;
  const std::string_view view(*name);
  if (own.command(view) != nullptr) return false;
  // Only the built-in data marks rule commands, so a name it does not know counts as cell content.
  const semantic::CommandSignature* builtin = semantic::SignatureDb::builtin().command(view);
  return builtin != nullptr && builtin->rule;
}

bool is_multicolumn(const SyntaxElement& element) {
  if (!element.is_node() || syntax::kind_of_node(element.node()) != SyntaxKind::COMMAND) {
    return false;
  }
  const std::optional<tree::CompactString> name = syntax::Command::name(element.node());
  return name && std::string_view(*name) == "multicolumn";
}

// A `\multicolumn` count: an optional "+" and decimal digits, at least 1, without overflow.
std::optional<std::uint64_t> column_count(std::string_view digits) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. For the largest
    // value, 18446744073709551615, the last step has `value` 1844674407370955161 and digit 5,
    // which just passes; a last digit of 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

// The columns a cell spans; none when it holds a `\multicolumn` that cannot be counted.
std::optional<std::uint64_t> cell_span(const std::vector<SyntaxElement>& cell) {
  const auto multicolumns = std::count_if(cell.begin(), cell.end(), is_multicolumn);
  // An empty cell comes here too and spans one column, so `a & & b` adds up to three.
  if (multicolumns == 0) return 1;
  // A `\multicolumn` must be alone in its cell; with anything beside it the span is not trusted.
  if (cell.size() != 1) return std::nullopt;
  const std::optional<std::string> count = syntax::nth_group_text(cell.front().node(), 0);
  if (!count) return std::nullopt;
  return column_count(unicode::trim_white_space(*count));
}

bool all_white_space(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

// The innermost table environment around the cursor (ends included); the first of equally
// long ones.
std::optional<SyntaxNode> table_at(const SyntaxNode& root, std::uint32_t cursor,
                                   const semantic::SignatureDb& own) {
  std::optional<SyntaxNode> best;
  for (const SyntaxNode& node : root.descendants()) {
    if (syntax::kind_of_node(node) != SyntaxKind::ENVIRONMENT) continue;
    const tree::TextRange range = node.text_range();
    if (cursor < range.start() || cursor > range.end()) continue;
    const std::optional<std::string> name = syntax::Environment::name(node);
    // A table name that the document defines itself may mean something else, so it is passed over
    // and a table around it can still be chosen.
    if (!name || !is_table_name(*name) || own.environment(*name) != nullptr) continue;
    // The strict comparison keeps the earlier node when two are equally long.
    if (!best || range.len() < best->text_range().len()) best = node;
  }
  return best;
}

// The column specification group of a table and its column count; none when it is missing,
// unclosed, or declares no column it can read.
std::optional<std::pair<SyntaxNode, std::size_t>> column_specification(const SyntaxNode& table) {
  const std::optional<SyntaxNode> begin = syntax::first_begin(table);
  if (!begin) return std::nullopt;
  const std::optional<SyntaxNode> first = begin->first_child();
  if (!first) return std::nullopt;
  const std::optional<SyntaxNode> group = syntax::outermost_group_ancestor(*first);
  if (!group) return std::nullopt;
  const std::optional<tree::SyntaxToken> open = group->first_token();
  const std::optional<tree::SyntaxToken> close = group->last_token();
  // A group made of a single token has the same first and last token, so it cannot have both
  // braces. Callers rely on this check: the new column letter goes right before the last token.
  if (!open || !close || *open == *close || syntax::kind_of_token(*open) != SyntaxKind::L_BRACE ||
      syntax::kind_of_token(*close) != SyntaxKind::R_BRACE) {
    return std::nullopt;
  }
  const auto columns = formatter::colspec::parse(syntax::Group::inner_text(*group));
  if (!columns || columns->empty()) return std::nullopt;
  return std::pair{*group, columns->size()};
}

// The table's body: its children without `\begin` and `\end`, the first paragraph or math node
// opened in place. None when a second such node or a comment stands among them.
std::optional<std::vector<SyntaxElement>> body_elements(const SyntaxNode& table) {
  // Rows are cut only at the top level of this list, so the cells and line breaks inside the
  // paragraph or math node have to be lifted into it.
  std::vector<SyntaxElement> body;
  bool opened = false;
  for (const SyntaxElement& child : table.children_with_tokens()) {
    const SyntaxKind kind = syntax::kind_of(child);
    if (kind == SyntaxKind::BEGIN || kind == SyntaxKind::END) continue;
    if (kind == SyntaxKind::PARAGRAPH || kind == SyntaxKind::MATH) {
      if (opened) return std::nullopt;
      opened = true;
      for (const SyntaxElement& inner : child.node().children_with_tokens())
        body.push_back(inner);
      continue;
    }
    body.push_back(child);
  }
  // Runs on the flattened list, so a comment directly inside the opened node is found as well.
  if (std::any_of(body.begin(), body.end(), [](const SyntaxElement& element) {
        return syntax::kind_of(element) == SyntaxKind::COMMENT;
      })) {
    return std::nullopt;
  }
  return body;
}

Json insertion_edit(const Insertion& insertion, const text::PositionMapper& mapper) {
  // Start and end are the same position, so the edit replaces nothing.
  const text::Position at = mapper.position_of(insertion.offset);
  return Json(TextEdit{Range{at, at}, insertion.text});
}

} // namespace

RowInsertion row_insertion(const std::vector<SyntaxElement>& elements, std::size_t row_end,
                           std::size_t columns, const semantic::SignatureDb& own,
                           std::string_view text) {
  std::vector<SyntaxElement> content;
  for (const SyntaxElement& element : elements) {
    const SyntaxKind kind = syntax::kind_of(element);
    if (element.is_token() && (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE)) {
      continue;
    }
    // Dropped wherever it stands in the row, so `\hline a & b` still counts as two cells.
    if (is_rule_command(element, own)) continue;
    content.push_back(element);
  }
  // The outer optional is filled and the inner one empty: the row is fine but gets no text. The
  // stretch between a final `\\` and `\end` usually ends here.
  if (content.empty()) return std::optional<Insertion>{};

  std::uint64_t spans = 0;
  std::vector<SyntaxElement> cell;
  const auto close_cell = [&]() -> bool {
    const std::optional<std::uint64_t> span = cell_span(cell);
    cell.clear();
    // Compares with the columns still free rather than adding first, so a huge count cannot wrap
    // the sum. With 3 columns and 2 already used, a span of 2 exceeds the 1 left and fails.
    if (!span || *span > columns - std::min<std::uint64_t>(spans, columns)) return false;
    spans += *span;
    return true;
  };
  for (const SyntaxElement& element : content) {
    if (element.is_token() && syntax::kind_of(element) == SyntaxKind::AMPERSAND) {
      if (!close_cell()) return std::nullopt;
    } else {
      cell.push_back(element);
    }
  }
  // The last cell has no ampersand after it, so it is closed here. A row with fewer cells than
  // columns is refused too, since one more ampersand would not reach the new column.
  if (!close_cell() || spans != columns) return std::nullopt;

  const std::size_t at = content.back().text_range().end();
  // With no space before the row's end, `a & b\\` becomes `a & b & \\`.
  if (at == row_end) return std::optional<Insertion>{Insertion{at, " & "}};
  if (at > row_end || row_end > text.size() || !all_white_space(text.substr(at, row_end - at))) {
    return std::nullopt;
  }
  // The white space already there follows the new ampersand, so `a & b \\` also becomes `a & b &
  // \\`.
  return std::optional<Insertion>{Insertion{at, " &"}};
}

std::optional<std::vector<Insertion>> column_insertions(const SyntaxNode& root, std::size_t cursor,
                                                        std::string_view text) {
  // Tree offsets have 32 bits; a larger cursor would be cut by the cast below and point elsewhere.
  if (cursor > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const semantic::SignatureDb own = semantic::define::scan_signatures(root);
  const std::optional<SyntaxNode> table = table_at(root, static_cast<std::uint32_t>(cursor), own);
  if (!table) return std::nullopt;
  const auto specification = column_specification(*table);
  if (!specification) return std::nullopt;
  const auto& group = specification->first;
  const auto& columns = specification->second;
  const std::optional<std::vector<SyntaxElement>> body = body_elements(*table);
  if (!body) return std::nullopt;
  const std::optional<SyntaxNode> end = syntax::first_end(*table);
  if (!end) return std::nullopt;

  std::vector<Insertion> insertions;
  // Goes in front of the closing brace, so `{lr}` becomes `{lrc}`.
  insertions.push_back(Insertion{group.last_token()->offset(), "c"});
  std::vector<SyntaxElement> row;
  const auto finish_row = [&](std::size_t row_end) -> bool {
    const RowInsertion insertion = row_insertion(row, row_end, columns, own, text);
    row.clear();
    // One row that cannot take a cell gives up the whole refactor, including insertions already
    // collected.
    if (!insertion) return false;
    if (*insertion) insertions.push_back(**insertion);
    return true;
  };
  for (const SyntaxElement& element : *body) {
    if (element.is_node() && syntax::kind_of(element) == SyntaxKind::LINE_BREAK) {
      if (!finish_row(element.text_range().start())) return std::nullopt;
    } else {
      row.push_back(element);
    }
  }
  // The last row ends at `\end` instead of a line break, and may be empty.
  if (!finish_row(end->text_range().start())) return std::nullopt;
  return insertions;
}

std::optional<Json> add_column_at_end(const SyntaxNode& root, std::size_t cursor,
                                      std::string_view text, const text::PositionMapper& mapper,
                                      const std::string& uri) {
  const std::optional<std::vector<Insertion>> insertions = column_insertions(root, cursor, text);
  if (!insertions) return std::nullopt;
  Json edits = Json::array();
  // Every offset refers to the text before the change, as the protocol expects of edits sent
  // together, so earlier insertions do not shift later ones.
  for (const Insertion& insertion : *insertions)
    edits.push_back(insertion_edit(insertion, mapper));
  return Json{{"title", "Add column at end"},
              {"kind", "refactor.rewrite"},
              {"edit", Json{{"changes", Json{{uri, std::move(edits)}}}}}};
}

} // namespace quorvel::lsp::table
