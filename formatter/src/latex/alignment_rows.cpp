#include "latex/alignment_rows.hpp"

#include "latex/blanks.hpp"
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/tree_access.hpp"
#include "layout/escaped_blank.hpp"
#include "layout/printer.hpp"
#include "layout/width.hpp"
#include "semantic/signature.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <array>

namespace quorvel::formatter::core {

namespace {

bool is_space(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

// A piece of one line, printed flat with no width limit and trimmed; nothing when it breaks,
// holds a line break, or would lose an escaped blank (`\ `) at its end.
std::optional<std::string> flat_line(const Ir& layout) {
  if (layout.will_break()) return std::nullopt;
  const std::string text = printer::print(printer::PrintOptions{printer::kUnlimitedWidth, 2},
                                          layout, 0, 0, PrintMode::Flat);
  if (text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const std::string_view trimmed = trim_blanks(text);
  const std::size_t end = static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size();
  if (end < text.size() && follows_escape(text, end, '\\')) return std::nullopt;
  return std::string(trimmed);
}

std::string_view control_name(std::string_view text) {
  while (!text.empty() && text.front() == '\\')
    text.remove_prefix(1);
  return text;
}

bool is_rule_name(std::string_view name, const FormatContext& context) {
  const semantic::CommandSignature* signature =
      semantic::resolve_command(context.signatures(), name);
  return signature && signature->rule;
}

bool is_rule_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && signature->rule;
}

// `(lr)`, `(l)`, `(rl)`: the trim of a `\cmidrule`.
bool is_cmidrule_trim(const SyntaxElement& element) {
  if (!is_token_of(element, SyntaxKind::WORD)) return false;
  const std::string_view text = element.token().text();
  if (text.size() < 3 || text.front() != '(' || text.back() != ')') return false;
  return std::all_of(text.begin() + 1, text.end() - 1, [](char c) { return c == 'l' || c == 'r'; });
}

bool starts_rule(const SyntaxElement& element, const FormatContext& context) {
  if (is_token_of(element, SyntaxKind::CONTROL_WORD)) {
    return is_rule_name(control_name(element.token().text()), context);
  }
  return is_node_of(element, SyntaxKind::COMMAND) && is_rule_command(element.node(), context);
}

// Commands that stand between rows rather than in a cell: longtable's head and foot ends, text
// set between the rows of an alignment, and the page-break requests of a long table.
constexpr std::array<std::string_view, 10> kBetweenRows{
    "endhead",        "endfirsthead", "endfoot",   "endlastfoot", "intertext",
    "shortintertext", "noalign",      "pagebreak", "nopagebreak", "newpage"};

bool is_between_rows(const SyntaxElement& element) {
  std::string_view text;
  if (is_token_of(element, SyntaxKind::CONTROL_WORD)) {
    text = element.token().text();
  } else if (is_node_of(element, SyntaxKind::COMMAND)) {
    const std::optional<SyntaxElement> first = element.node().first_child_or_token();
    if (!first || !is_token_of(*first, SyntaxKind::CONTROL_WORD)) return false;
    text = first->token().text();
  } else {
    return false;
  }
  const std::string_view name = control_name(text);
  return std::find(kBetweenRows.begin(), kBetweenRows.end(), name) != kBetweenRows.end();
}

// A rule, or a command that stands between rows, starts a line of its own.
bool starts_row_line(const SyntaxElement& element, const FormatContext& context) {
  return starts_rule(element, context) || is_between_rows(element);
}

std::optional<std::size_t> span_of(const SyntaxNode& command) {
  const std::optional<std::string> text = syntax::Command::group_text(command, 0);
  if (!text) return std::nullopt;
  return parse_span_count(*text);
}

// The span and column specification of a `\multicolumn` whose arguments are written without
// braces (`\multicolumn2l{W in mm}`): the tree holds the command alone, then a word and a group.
// TeX takes one character of the word for each of the first two arguments, and the group as the
// third, so the cell must hold exactly those. Nothing for any other shape.
struct BareMulticolumn {
  std::size_t span = 1;
  std::string spec;
};

std::optional<BareMulticolumn> bare_multicolumn(std::span<const SyntaxElement> content) {
  // Cells trimmed of white space; most start with anything but a bare `\multicolumn`.
  if (content.empty() || !is_node_of(content.front(), SyntaxKind::COMMAND) ||
      content.front().node().child_count() != 1) {
    return std::nullopt;
  }
  std::vector<const SyntaxElement*> parts;
  for (const SyntaxElement& element : content) {
    if (!is_space(element)) parts.push_back(&element);
  }
  if (parts.empty() || !is_node_of(*parts[0], SyntaxKind::COMMAND)) return std::nullopt;
  const SyntaxNode& command = parts[0]->node();
  const std::optional<tree::CompactString> name = syntax::Command::name(command);
  if (!name || std::string_view(*name) != "multicolumn" || command.child_count() != 1) {
    return std::nullopt;
  }
  // The first two arguments: the characters of one word, or a character and a group.
  std::vector<std::string> arguments;
  std::size_t k = 1;
  for (; k < parts.size() && arguments.size() < 2; ++k) {
    const SyntaxElement& part = *parts[k];
    if (is_token_of(part, SyntaxKind::WORD)) {
      const std::string_view word = part.token().text();
      if (word.size() > 2 - arguments.size()) return std::nullopt;
      for (const char c : word) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        arguments.emplace_back(1, c);
      }
    } else if (is_node_of(part, SyntaxKind::GROUP)) {
      const std::string text = part.node().text();
      arguments.push_back(text.substr(1, text.size() >= 2 ? text.size() - 2 : 0));
    } else {
      return std::nullopt;
    }
  }
  if (arguments.size() != 2 || k + 1 != parts.size() || !is_node_of(*parts[k], SyntaxKind::GROUP)) {
    return std::nullopt;
  }
  const std::optional<std::size_t> span = parse_span_count(arguments[0]);
  if (!span) return std::nullopt;
  return BareMulticolumn{*span, arguments[1]};
}

// A command that ends a row as `\\` does: `\tabularnewline`, and the commands that end the head
// and foot rows of a `longtable` (`\endhead`, `\endfirsthead`, `\endfoot`, `\endlastfoot`).
bool is_row_end_command(const SyntaxElement& element) {
  if (!is_node_of(element, SyntaxKind::COMMAND) || element.node().child_count() != 1) return false;
  const std::optional<tree::CompactString> name = syntax::Command::name(element.node());
  if (!name) return false;
  const std::string_view text(*name);
  return text == "tabularnewline" || text == "endhead" || text == "endfirsthead" ||
         text == "endfoot" || text == "endlastfoot";
}

// A text cell on one line: every run of white space between its elements, line breaks
// included, is one space to TeX, and becomes one.
Ir text_cell(std::span<const SyntaxElement> content, const FormatContext& context) {
  std::vector<Ir> out;
  std::size_t i = 0;
  while (i < content.size()) {
    std::size_t end = i;
    if (is_space(content[i])) {
      while (end < content.size() && is_space(content[end]))
        ++end;
      out.push_back(Ir::verbatim(" "));
    } else {
      while (end < content.size() && !is_space(content[end]))
        ++end;
      for (Ir& ir : block_elements(content.subspan(i, end - i), context))
        out.push_back(std::move(ir));
    }
    i = end;
  }
  return Ir::concat(std::move(out));
}

// The comment lines that the grammar put in front of a command (a DOC_COMMENT child first).
std::optional<SyntaxNode> leading_doc_comment(const SyntaxElement& element) {
  if (!is_node_of(element, SyntaxKind::COMMAND)) return std::nullopt;
  for (const SyntaxElement& child : node_children(element.node())) {
    if (is_space(child)) continue;
    if (is_node_of(child, SyntaxKind::DOC_COMMENT)) return child.node();
    return std::nullopt;
  }
  return std::nullopt;
}

// A conditional below the node that holds a `\\` or an `&`: the rows of the table depend on
// the condition, so its cells cannot be put into columns.
bool holds_conditional_row_break(const SyntaxNode& node) {
  for (const SyntaxNode& below : node.descendants()) {
    if (kind_of(below) != SyntaxKind::CONDITIONAL) continue;
    for (const SyntaxElement& e : below.descendants_with_tokens()) {
      if (is_node_of(e, SyntaxKind::LINE_BREAK) || is_token_of(e, SyntaxKind::AMPERSAND)) {
        return true;
      }
    }
  }
  return false;
}

struct RowBuilder {
  // A copy: the comment lines in front of a command at a row start are laid out as rows of their
  // own, and the command's layout then leaves them out (`skip_doc_comment`).
  FormatContext context;
  CellMode mode;
  std::vector<TableRow> rows;
  std::vector<TableCell> cells;
  std::vector<SyntaxElement> pending;

  bool pending_blank() const { return std::all_of(pending.begin(), pending.end(), is_space); }

  bool pending_has_newline() const {
    return std::any_of(pending.begin(), pending.end(),
                       [](const SyntaxElement& e) { return is_token_of(e, SyntaxKind::NEWLINE); });
  }

  // The pending elements as one cell.
  bool push_cell() {
    std::size_t first = 0;
    std::size_t last = pending.size();
    while (first < last && is_space(pending[first]))
      ++first;
    while (last > first && is_space(pending[last - 1]))
      --last;
    const std::span<const SyntaxElement> content =
        std::span<const SyntaxElement>(pending).subspan(first, last - first);
    TableCell cell;
    cell.align = kAlignOfColumn;
    std::optional<SyntaxNode> only;
    std::size_t non_space = 0;
    for (const SyntaxElement& element : content) {
      if (is_token_of(element, SyntaxKind::COMMENT)) return false;
      if (element.is_node() && holds_conditional_row_break(element.node())) return false;
      if (is_space(element)) continue;
      ++non_space;
      if (element.is_node()) only = element.node();
    }
    if (const std::optional<BareMulticolumn> bare = bare_multicolumn(content)) {
      cell.span = bare->span != 0 ? bare->span : 1;
      if (const auto columns = colspec::parse(bare->spec); columns && !columns->empty()) {
        cell.align = static_cast<std::uint8_t>(columns->front());
      }
    } else if (non_space == 1 && only && kind_of(*only) == SyntaxKind::COMMAND) {
      const std::optional<tree::CompactString> name = syntax::Command::name(*only);
      if (name && std::string_view(*name) == "multicolumn") {
        const std::optional<std::size_t> span = span_of(*only);
        cell.span = span && *span != 0 ? *span : 1;
        if (const std::optional<std::string> spec = syntax::Command::group_text(*only, 1)) {
          if (const auto columns = colspec::parse(*spec); columns && !columns->empty()) {
            cell.align = static_cast<std::uint8_t>(columns->front());
          }
        }
      }
    }
    Ir layout =
        mode == CellMode::Text ? text_cell(content, context) : math_tokens(content, context, false);
    std::optional<std::string> text = flat_line(layout);
    if (!text) {
      // A math cell that holds a block of several lines (`cases` inside `align`) keeps it, its
      // later lines under the cell; it must end its row.
      if (mode != CellMode::Math) return false;
      const std::optional<std::size_t> hang = multi_line_hang(content);
      if (!hang) return false;
      cell.layout = std::move(layout);
      cell.layout_offset = *hang;
    } else {
      cell.text = std::move(*text);
    }
    cells.push_back(std::move(cell));
    pending.clear();
    return true;
  }

  // Where the block of a multi-line math cell starts: one column past the flat text before the
  // node that breaks (0 when nothing precedes it). Nothing when no node breaks by itself, a
  // verbatim body is below it, or the cell holds an empty line.
  std::optional<std::size_t> multi_line_hang(std::span<const SyntaxElement> content) const {
    std::size_t newlines = 0;
    for (const SyntaxElement& element : content) {
      if (is_token_of(element, SyntaxKind::NEWLINE)) {
        if (++newlines >= 2) return std::nullopt;
      } else if (!is_token_of(element, SyntaxKind::WHITESPACE)) {
        newlines = 0;
      }
    }
    for (std::size_t i = 0; i < content.size(); ++i) {
      if (!content[i].is_node()) continue;
      const SyntaxNode& node = content[i].node();
      if (!math_element_layout(content[i], context, false).will_break()) continue;
      for (const SyntaxNode& below : node.descendants()) {
        if (kind_of(below) == SyntaxKind::ENVIRONMENT && has_verbatim_body(below)) {
          return std::nullopt;
        }
      }
      if (i == 0) return 0;
      const std::optional<std::string> before =
          flat_line(math_tokens(content.first(i), context, false));
      if (!before) return std::nullopt;
      return before->empty() ? 0 : text_width(*before) + 1;
    }
    return std::nullopt;
  }

  void finish_row(std::optional<std::string> row_end, std::optional<std::string> trailing) {
    rows.push_back(
        TableRow{TableRow::Cells{std::move(cells), std::move(row_end), std::move(trailing)}});
    cells.clear();
    pending.clear();
  }

  // A rule line (or a line of commands that stand between rows) or a comment line at `index`, at
  // the start of a row: the index after what it
  // consumed, or nothing.
  std::optional<std::size_t> full_line(std::span<const SyntaxElement> elements, std::size_t index) {
    std::size_t end = index;
    bool comment = false;
    if (is_token_of(elements[index], SyntaxKind::COMMENT)) {
      comment = true;
      end = index + 1;
    } else if (starts_row_line(elements[index], context)) {
      end = index + 1;
      while (end < elements.size()) {
        const SyntaxElement& e = elements[end];
        if (is_token_of(e, SyntaxKind::NEWLINE)) break;
        if (is_token_of(e, SyntaxKind::COMMENT)) {
          ++end;
          break;
        }
        if (is_token_of(e, SyntaxKind::WHITESPACE) || starts_row_line(e, context) ||
            is_cmidrule_trim(e) || is_node_of(e, SyntaxKind::GROUP)) {
          ++end;
          continue;
        }
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
    const std::optional<std::string> text =
        flat_line(Ir::concat(block_elements(elements.subspan(index, end - index), context)));
    if (!text) return std::nullopt;
    std::size_t next = end;
    while (next < elements.size() && is_token_of(elements[next], SyntaxKind::WHITESPACE))
      ++next;
    if (next < elements.size() && is_token_of(elements[next], SyntaxKind::NEWLINE)) ++next;

    auto* previous = rows.empty() ? nullptr : std::get_if<TableRow::Cells>(&rows.back().row);
    // A comment on the line of a row's `\\` ends that row; one on a later line, or a second
    // one, stands on its own line.
    if (comment && previous && previous->row_end && !previous->trailing && !pending_has_newline()) {
      previous->trailing = *text;
    } else {
      rows.push_back(TableRow{TableRow::Raw{*text}});
    }
    pending.clear();
    return next;
  }
};

// Everything after a comment is white space or further comments on lines of their own.
bool only_comment_lines_after(std::span<const SyntaxElement> elements, std::size_t index) {
  bool line_start = false;
  for (std::size_t i = index + 1; i < elements.size(); ++i) {
    if (is_token_of(elements[i], SyntaxKind::NEWLINE)) {
      line_start = true;
    } else if (is_token_of(elements[i], SyntaxKind::COMMENT)) {
      if (!line_start) return false;
      line_start = false;
    } else if (!is_space(elements[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

void cell_elements(std::vector<SyntaxElement>& out, const SyntaxElement& element,
                   const FormatContext& context) {
  if (!is_node_of(element, SyntaxKind::COMMAND) || !is_rule_command(element.node(), context)) {
    out.push_back(element);
    return;
  }
  const SyntaxNode& command = element.node();
  const semantic::CommandSignature* signature = command_signature(command, context);
  const std::vector<SyntaxElement> children = node_children(command);
  for (const SyntaxElement& child : children) {
    if (!is_node_of(child, SyntaxKind::GROUP) && !is_node_of(child, SyntaxKind::OPTIONAL)) continue;
    // A `\cmidrule(lr){2-3}` without brackets: its trim and its columns become visible.
    if (is_node_of(child, SyntaxKind::GROUP) && signature && !signature->args.empty() &&
        signature->args[0].kind == semantic::ArgKind::Opt) {
      out.insert(out.end(), children.begin(), children.end());
      return;
    }
    break;
  }
  out.push_back(element);
}

std::optional<std::vector<TableRow>> split_rows(std::span<const SyntaxElement> elements,
                                                const FormatContext& context, CellMode mode,
                                                const std::optional<SyntaxToken>& begin_comment) {
  const SyntaxKind container = mode == CellMode::Math ? SyntaxKind::MATH : SyntaxKind::PARAGRAPH;
  std::vector<SyntaxElement> flat;
  bool container_seen = false;
  for (const SyntaxElement& element : elements) {
    if (begin_comment && element.is_token() && element.token() == *begin_comment) continue;
    if (is_token_of(element, SyntaxKind::DOC_MARGIN) || is_token_of(element, SyntaxKind::GUARD)) {
      return std::nullopt;
    }
    if (is_node_of(element, container)) {
      if (container_seen) return std::nullopt;
      container_seen = true;
      for (const SyntaxElement& child : node_children(element.node())) {
        if (begin_comment && child.is_token() && child.token() == *begin_comment) continue;
        cell_elements(flat, child, context);
      }
      continue;
    }
    cell_elements(flat, element, context);
  }

  RowBuilder b{context, mode, {}, {}, {}};
  for (std::size_t i = 0; i < flat.size();) {
    const SyntaxElement& element = flat[i];
    if (is_token_of(element, SyntaxKind::DOC_MARGIN) || is_token_of(element, SyntaxKind::GUARD)) {
      return std::nullopt;
    }
    if (b.cells.empty() && b.pending_blank() && !is_space(element)) {
      if (const std::optional<SyntaxNode> comments = leading_doc_comment(element)) {
        for (const SyntaxElement& e : comments->descendants_with_tokens()) {
          if (is_token_of(e, SyntaxKind::COMMENT)) {
            b.rows.push_back(TableRow{TableRow::Raw{std::string(e.token().text())}});
          }
        }
        b.context.skip_doc_comment = node_range(*comments);
      }
      if (std::optional<std::size_t> next = b.full_line(flat, i)) {
        i = *next;
        continue;
      }
    }
    if (is_token_of(element, SyntaxKind::AMPERSAND)) {
      if (!b.push_cell() || b.cells.back().layout) return std::nullopt;
    } else if (is_node_of(element, SyntaxKind::LINE_BREAK) || is_row_end_command(element)) {
      if (!b.push_cell()) return std::nullopt;
      std::optional<std::string> row_end = flat_line(format_node(element.node(), context));
      if (!row_end) return std::nullopt;
      b.finish_row(std::move(row_end), std::nullopt);
    } else if (is_token_of(element, SyntaxKind::COMMENT)) {
      // A comment inside a row would swallow what padding puts after it: only a comment that
      // ends the table can end a row.
      if (!only_comment_lines_after(flat, i)) return std::nullopt;
      if (!b.push_cell()) return std::nullopt;
      b.finish_row(std::nullopt, std::string(element.token().text()));
    } else {
      b.pending.push_back(element);
    }
    ++i;
  }
  if (!b.push_cell()) return std::nullopt;
  const TableCell& last = b.cells.back();
  if (!(b.cells.size() == 1 && last.text.empty() && !last.layout && last.span == 1)) {
    b.finish_row(std::nullopt, std::nullopt);
  }
  return std::move(b.rows);
}

Ir rows_ir(std::vector<TableRow> rows, const std::optional<std::vector<colspec::Column>>& columns) {
  // Columns a `\multicolumn` may span: those of the column preamble, or without one those that
  // some row has.
  std::size_t known = 0;
  if (columns) {
    known = columns->size();
  } else {
    for (const TableRow& row : rows) {
      if (const auto* cells = std::get_if<TableRow::Cells>(&row.row)) {
        known = std::max(known, cells->cells.size());
      }
    }
  }
  std::vector<std::size_t> widths;
  for (TableRow& row : rows) {
    auto* cells = std::get_if<TableRow::Cells>(&row.row);
    if (!cells) continue;
    std::size_t column = 0;
    bool sound = true;
    for (const TableCell& cell : cells->cells) {
      if (cell.span > 1 && (cell.span > colspec::kMaxColumns || column + cell.span > known)) {
        sound = false;
        break;
      }
      column += cell.span;
    }
    if (!sound) {
      // The row as written, cells separated by " & ", without padding.
      std::string text;
      for (std::size_t i = 0; i < cells->cells.size(); ++i) {
        if (i > 0) text += text.empty() ? "& " : " & ";
        text += cells->cells[i].text;
      }
      if (cells->row_end) text += " " + *cells->row_end;
      if (cells->trailing) text += " " + *cells->trailing;
      row.row = TableRow::Raw{std::move(text)};
      continue;
    }
    column = 0;
    for (const TableCell& cell : cells->cells) {
      if (cell.span == 1 && !cell.layout) {
        if (widths.size() <= column) widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], text_width(cell.text));
      }
      column += cell.span;
    }
  }
  std::size_t total = 0;
  for (std::size_t c = 0; c < widths.size(); ++c)
    total = sat_add(total, widths[c]) + (c > 0 ? 3 : 0);
  if (widths.size() > 1 && widths[0] == 0 && total > 0) --total;
  std::vector<std::uint8_t> aligns;
  if (columns) {
    for (const colspec::Column column : *columns)
      aligns.push_back(static_cast<std::uint8_t>(column));
  }
  return table_rows(Ir::hard_line(), rows, widths, aligns, total);
}

} // namespace quorvel::formatter::core
