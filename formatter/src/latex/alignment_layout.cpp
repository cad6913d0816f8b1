// Alignment environments: tabular-like environments (an `align` signature, or `&` in the body)
// and math alignments (`align`, `array`, `cases`, ...) laid out row by row with their cells in
// aligned columns; a math environment without `&` and `\\` gets the display-math layout of its
// body. Whatever cannot be split into rows soundly keeps the generic environment layout.
#include "latex/alignment_rows.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/edge_trim.hpp"
#include "latex/environment_arguments.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_layout.hpp"
#include "latex/node_predicates.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

// The column specification: the last group of the `\begin` of an `align` environment.
std::optional<std::vector<colspec::Column>> environment_colspec(const SyntaxNode& environment,
                                                                const FormatContext& context) {
  const semantic::EnvironmentSignature* signature = environment_signature(environment, context);
  if (!signature || !signature->align) return std::nullopt;
  const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return std::nullopt;
  std::optional<SyntaxNode> group;
  for (const SyntaxElement& child : node_children(*begin)) {
    if (is_node_of(child, SyntaxKind::GROUP)) group = child.node();
  }
  if (!group) return std::nullopt;
  return colspec::parse(group_text(*group));
}

// Margins, guards and line-start comments of a documented source keep their lines.
bool keeps_source_lines(const SyntaxNode& environment, const FormatContext& context) {
  return keeps_code_as_written(context) || inside_environment_delimiter(environment) ||
         context.margins_absorbed || holds_margin_or_guard(environment, context) ||
         (context.dtx && holds_line_start_comment(environment));
}

Ir framed(EnvironmentParts& parts, Ir body) {
  return Ir::concat(std::move(parts.prefix), std::move(parts.begin),
                    Ir::indent(Ir::concat(Ir::hard_line(), std::move(body))), Ir::hard_line(),
                    std::move(parts.end));
}

// Some row has cells to align: more than one cell, or a row end. A body that is one cell keeps
// the generic layout, which breaks its lines by the width.
bool has_cell_row(const std::vector<TableRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const TableRow& row) {
    const auto* cells = std::get_if<TableRow::Cells>(&row.row);
    return cells && (cells->cells.size() > 1 || cells->row_end);
  });
}

} // namespace

std::optional<Ir> format_env_variant(const SyntaxNode& environment, const FormatContext& outer) {
  if (!syntax::first_begin(environment)) return std::nullopt;
  if (keeps_source_lines(environment, outer)) return std::nullopt;
  // The rows lay the cells out as a trial, and the generic layout that follows when they
  // decline lays them out again: each subtree is laid out once, or tables nested in cells
  // would take time doubling with every level.
  FormatContext context = outer;
  context.memo_layouts = true;
  EnvironmentParts parts = format_arguments(environment, context);
  FormatContext body_context = line_before(context, parts.body, parts.body.size());
  body_context.soft_breaks = false;
  std::optional<std::vector<TableRow>> rows =
      split_rows(parts.body, body_context, CellMode::Text, parts.begin_comment);
  if (!rows || !has_cell_row(*rows)) return format_environment(environment, context);
  return framed(parts, rows_ir(std::move(*rows), environment_colspec(environment, context)));
}

std::optional<Ir> format_alignment_env(const SyntaxNode& environment, const FormatContext& outer) {
  if (!syntax::first_begin(environment)) return std::nullopt;
  if (keeps_source_lines(environment, outer)) return std::nullopt;
  // As for the variants above: the rows' trial and the fallback share their layouts.
  FormatContext context = outer;
  context.memo_layouts = true;
  EnvironmentParts parts = format_arguments(environment, context);
  FormatContext body_context = line_before(context, parts.body, parts.body.size());
  body_context.soft_breaks = false;
  const auto math = std::find_if(parts.body.begin(), parts.body.end(), [](const SyntaxElement& e) {
    return is_node_of(e, SyntaxKind::MATH);
  });
  if (math == parts.body.end()) return format_environment(environment, context);
  bool has_rows = false;
  for (const SyntaxElement& child : node_children(math->node())) {
    has_rows = has_rows || is_token_of(child, SyntaxKind::AMPERSAND) ||
               is_node_of(child, SyntaxKind::LINE_BREAK);
  }
  if (has_rows) {
    std::optional<std::vector<TableRow>> rows =
        split_rows(parts.body, body_context, CellMode::Math, parts.begin_comment);
    if (!rows || !has_cell_row(*rows)) return format_environment(environment, context);
    return framed(parts, rows_ir(std::move(*rows), environment_colspec(environment, context)));
  }
  std::vector<SyntaxElement> elements;
  for (const SyntaxElement& element : parts.body) {
    if (parts.begin_comment && element.is_token() && element.token() == *parts.begin_comment) {
      continue;
    }
    if (element.is_node() && element.node() == math->node()) {
      for (const SyntaxElement& child : node_children(element.node())) {
        if (!(parts.begin_comment && child.is_token() && child.token() == *parts.begin_comment)) {
          elements.push_back(child);
        }
      }
      continue;
    }
    elements.push_back(element);
  }
  const bool blank = std::all_of(elements.begin(), elements.end(), [](const SyntaxElement& e) {
    return e.is_token() && is_trivia_run_kind(kind_of(e));
  });
  if (blank) {
    return Ir::concat(std::move(parts.prefix), std::move(parts.begin), Ir::hard_line(),
                      std::move(parts.end));
  }
  std::optional<Ir> body = display_math_body(elements, body_context);
  if (!body) return format_environment(environment, context);
  return framed(parts, trim_trailing_breaks(*body).layout);
}

} // namespace quorvel::formatter::core
