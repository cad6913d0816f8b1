#include "latex/statement_layout.hpp"

#include "latex/begin_options.hpp"
#include "latex/code_groups.hpp"
#include "latex/comment_block.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/inline_flow.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

namespace {

bool in_expl3(const SyntaxNode& node, const FormatContext& context) {
  return within_region(context.expl3_regions, node_range(node));
}

bool in_excluded(const SyntaxNode& node, const FormatContext& context) {
  return in_expl3(node, context) || within_region(context.off_regions, node_range(node));
}

// The documentation comment that opens the statement, when it is placed before it.
std::optional<SyntaxNode> leading_doc_comment(const SyntaxNode& statement,
                                              const FormatContext& context) {
  const std::optional<SyntaxNode> first = statement.first_child();
  if (!first || in_excluded(*first, context)) return std::nullopt;
  if (context.dtx && holds_indented_comment(*first, context)) return std::nullopt;
  const std::optional<SyntaxNode> comment = first->first_child();
  if (!comment || kind_of(*comment) != SyntaxKind::DOC_COMMENT) return std::nullopt;
  if (comment->offset() != statement.offset() || in_excluded(*comment, context)) {
    return std::nullopt;
  }
  return comment;
}

// The end of the leading lines that hold commands and end in a comment. Lines of commands
// without a comment count when a line of commands with one follows: the statement's flow joins
// such lines, and the joined line must read the same way when formatted again.
std::size_t comment_lines_end(std::span<const SyntaxElement> elements,
                              const FormatContext& context) {
  bool after_command = false;
  std::size_t split = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
      if (kind == SyntaxKind::COMMENT && after_command) {
        if (within_region(context.expl3_regions, element.text_range())) break;
        after_command = false;
        split = i + 1;
        continue;
      }
      break;
    }
    const SyntaxNode& node = element.node();
    if (kind_of(node) != SyntaxKind::COMMAND) break;
    if (in_expl3(node, context)) break;
    if (context.dtx && holds_indented_comment(node, context)) break;
    after_command = true;
  }
  return split;
}

// A comment's text without the blanks at its end (the printer writes none at a line's end).
std::string_view comment_text(const SyntaxElement& comment) {
  std::string_view text = comment.token().text();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The comments before the statement's first command or word: the lines of comments written
// before it (comment tokens, and the documentation comment that the parser puts into its first
// command), and a comment on the line where the statement before it ends. Each goes on a line of
// its own at the statement's indentation; only the statement's own lines after its first are
// indented further, however the parser split the comments between the statement and its first
// command.
struct LeadingComments {
  std::vector<std::string_view> lines;
  std::optional<SyntaxNode> doc_comment;
  // The first element after them.
  std::size_t end = 0;
};

std::optional<LeadingComments> leading_comments(std::span<const SyntaxElement> elements,
                                                const FormatContext& context,
                                                bool first_comment_taken) {
  if (context.dtx || context.margins_absorbed) return std::nullopt;
  LeadingComments lead;
  bool skip = first_comment_taken;
  std::size_t i = 0;
  for (; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (is_trivia_run_kind(kind)) continue;
      if (kind != SyntaxKind::COMMENT) break;
      if (overlaps_region(context.expl3_regions, element.text_range()) ||
          overlaps_region(context.off_regions, element.text_range())) {
        return std::nullopt;
      }
      if (!skip) lead.lines.push_back(comment_text(element));
      skip = false;
      continue;
    }
    const SyntaxNode& node = element.node();
    if (in_excluded(node, context)) return std::nullopt;
    if (kind_of(node) == SyntaxKind::COMMAND) {
      const std::optional<SyntaxNode> comment = node.first_child();
      if (comment && kind_of(*comment) == SyntaxKind::DOC_COMMENT) {
        if (overlaps_region(context.expl3_regions, node_range(*comment)) ||
            overlaps_region(context.off_regions, node_range(*comment))) {
          return std::nullopt;
        }
        lead.doc_comment = comment;
      }
    }
    break;
  }
  if (lead.lines.empty() && !lead.doc_comment && !first_comment_taken) return std::nullopt;
  lead.end = i;
  return lead;
}

// Where a statement that ends with the rows of a matrix (`\matrix[...] {` rows `};`) splits:
// the index of that group (or of the command whose argument it is), when only white space
// without a line break and tokens that are no comment come after it, and no empty line, comment
// or backslash that holds its line break comes before it.
std::optional<std::size_t> trailing_rows(std::span<const SyntaxElement> elements,
                                         const FormatContext& context) {
  std::size_t at = elements.size();
  while (at > 0 && elements[at - 1].is_token()) {
    const SyntaxElement& element = elements[at - 1];
    if (kind_of(element) == SyntaxKind::COMMENT || holds_line_break(element.token().text())) {
      return std::nullopt;
    }
    --at;
  }
  if (at == 0) return std::nullopt;
  const std::size_t group = at - 1;
  const SyntaxNode& node = elements[group].node();
  // The group, or a command that ends with it as its argument (`\matrix {`).
  std::optional<SyntaxNode> rows = node;
  if (kind_of(node) == SyntaxKind::COMMAND) rows = node.last_child();
  if (!rows || code_group(*rows, context) != CodeGroup::Rows) return std::nullopt;
  if (group == 0) return group;
  // What comes before it: something other than white space, not a comment nor a backslash
  // that holds its line break, and no empty line between.
  std::size_t before = group;
  std::size_t newlines = 0;
  while (before > 0 && is_trivia_run_kind(kind_of(elements[before - 1]))) {
    if (kind_of(elements[before - 1]) == SyntaxKind::NEWLINE) ++newlines;
    --before;
  }
  if (newlines > 1) return std::nullopt;
  if (before == 0) return group;
  const SyntaxElement& last = elements[before - 1];
  if (last.is_token() && (kind_of(last) == SyntaxKind::COMMENT ||
                          ends_with_escaped_line_break(last) || is_lone_backslash(last.token()))) {
    return std::nullopt;
  }
  return group;
}

// The statement's flow, its lines after the first indented. The rows of a matrix at its end are
// indented by one step inside their braces from the statement's start, the closing brace at the
// statement's indentation.
Ir indented_flow(std::span<const SyntaxElement> elements, const FormatContext& context) {
  const std::optional<std::size_t> group = trailing_rows(elements, context);
  if (!group)
    return Ir::indent(inline_flow(elements, context, InlineFlowKind::PathStatement).layout);
  std::size_t head_end = *group;
  while (head_end > 0 && is_trivia_run_kind(kind_of(elements[head_end - 1])))
    --head_end;
  std::vector<Ir> pieces;
  if (head_end > 0) {
    pieces.push_back(Ir::indent(
        inline_flow(elements.first(head_end), context, InlineFlowKind::PathStatement).layout));
    // A line break before the brace reads as a space: the brace goes on the line before.
    if (head_end < *group) pieces.push_back(Ir::verbatim_borrowed(" "));
  }
  pieces.push_back(format_node(elements[*group].node(), context));
  bool space = false;
  for (const SyntaxElement& element : elements.subspan(*group + 1)) {
    if (is_trivia_run_kind(kind_of(element))) {
      space = true;
      continue;
    }
    if (space) pieces.push_back(Ir::verbatim_borrowed(" "));
    space = false;
    pieces.push_back(token_ir(element.token(), context));
  }
  return Ir::concat(std::move(pieces));
}

} // namespace

std::optional<tree::SyntaxToken> same_line_comment(const SyntaxNode& statement,
                                                   const FormatContext& context) {
  if (context.dtx || context.margins_absorbed) return std::nullopt;
  for (const SyntaxElement& element : node_children(statement)) {
    if (is_token_of(element, SyntaxKind::WHITESPACE)) continue;
    if (!is_token_of(element, SyntaxKind::COMMENT) ||
        overlaps_region(context.expl3_regions, element.text_range()) ||
        overlaps_region(context.off_regions, element.text_range())) {
      return std::nullopt;
    }
    return element.token();
  }
  return std::nullopt;
}

Ir format_statement(const SyntaxNode& statement, const FormatContext& context,
                    bool first_comment_taken) {
  std::vector<SyntaxElement> elements = node_children(statement);
  // Options that the enclosing environment printed on its `\begin` line.
  erase_begin_options(elements, context);
  std::optional<LeadingComments> lead = leading_comments(elements, context, first_comment_taken);
  std::optional<SyntaxNode> doc_comment;
  std::size_t start = 0;
  std::vector<Ir> head;
  if (lead) {
    for (const std::string_view line : lead->lines) {
      if (!head.empty()) head.push_back(Ir::hard_line());
      head.push_back(Ir::verbatim_borrowed(line));
    }
    doc_comment = lead->doc_comment;
    start = lead->end;
  } else {
    doc_comment = leading_doc_comment(statement, context);
  }
  FormatContext derived = context;
  if (doc_comment) {
    derived.skip_doc_comment = node_range(*doc_comment);
    if (!head.empty()) head.push_back(Ir::hard_line());
    head.push_back(join_comments(Ir::hard_line(), *doc_comment));
  }
  const std::span<const SyntaxElement> body = std::span(elements).subspan(start);
  const std::size_t split = comment_lines_end(body, context);
  if (head.empty() && split == 0) {
    return indented_flow(body, context);
  }
  if (split > 0) {
    if (!head.empty()) head.push_back(Ir::hard_line());
    head.push_back(inline_flow(body.first(split), derived, InlineFlowKind::PathStatement).layout);
  }
  const std::span<const SyntaxElement> rest = body.subspan(split);
  if (std::all_of(rest.begin(), rest.end(), [](const SyntaxElement& element) {
        return element.is_token() && is_trivia_run_kind(kind_of(element));
      })) {
    return Ir::concat(std::move(head));
  }
  return Ir::concat(Ir::concat(std::move(head)), Ir::hard_line(), indented_flow(rest, derived));
}

} // namespace quorvel::formatter::core
