// The rules by kind: which handler a node goes to.
#include "latex/begin_options.hpp"
#include "latex/block_flow.hpp"
#include "latex/code_groups.hpp"
#include "latex/definition_body.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/prose_arguments.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

// A node is plain unless, in a documented source, it holds a margin or guard token, or a line
// that begins with a comment: the handlers re-indent what they lay out, which would change how
// docstrip reads such a line.
class Plain {
public:
  Plain(const SyntaxNode& node, const FormatContext& context) : node_(node), context_(context) {}
  explicit operator bool() {
    if (!known_) {
      plain_ = !holds_margin_or_guard(node_, context_) &&
               !(context_.dtx && holds_line_start_comment(node_));
      known_ = true;
    }
    return plain_;
  }

private:
  const SyntaxNode& node_;
  const FormatContext& context_;
  bool known_ = false;
  bool plain_ = false;
};

std::optional<Ir> route_group(const SyntaxNode& node, const FormatContext& context, Plain& plain) {
  // A definition's code is not filled, in any wrap mode: written over several lines it keeps
  // them (as does a group written over several lines inside it), written on one line it stays
  // there. (A fill that broke a long line would also make lines that the next run kept as the
  // author's, a layout that breaks for good where the fill's broke only at the width.)
  if (plain && in_definition_code(node)) {
    if (has_line_break_child(node)) {
      return format_delimited_group(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, context,
                                    GroupBreaks::AsWritten);
    }
    if (context.wrap != WrapMode::Reflow || line_starts_with_margin(node, context)) {
      return std::nullopt;
    }
    // Under reflow, as where groups are filled, one whose content must break (a command whose
    // arguments go on over lines) is laid out between its braces. Its elements are laid out
    // once for both layouts.
    FormatContext shared = context;
    shared.memo_layouts = true;
    Ir written = default_layout(node, shared);
    if (!written.will_break()) return written;
    return format_delimited_group(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, shared,
                                  GroupBreaks::AsWritten);
  }
  // The rows of a matrix and the body of a loop in a TikZ picture keep their lines.
  if (const CodeGroup code = code_group(node, context); code != CodeGroup::None && plain) {
    if (code == CodeGroup::Statements) return std::nullopt;
    return format_delimited_group(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, context,
                                  code == CodeGroup::Rows ? GroupBreaks::Rows
                                                          : GroupBreaks::AsWritten);
  }
  if (plain && context.wrap == WrapMode::Reflow && !line_starts_with_margin(node, context)) {
    if (std::optional<Ir> ir = format_group(node, context)) return ir;
  }
  // A group that runs over lines is laid out between its braces. A backslash that holds its line
  // break ends a line as a newline does: a group whose only line break is such a backslash (as
  // the delimited layout writes one before the closing brace) takes the same layout again.
  if (plain && has_line_break_child(node)) {
    return format_delimited_group(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, context,
                                  GroupBreaks::AsWritten);
  }
  return std::nullopt;
}

// The signature is resolved once for both rules.
std::optional<Ir> route_command(const SyntaxNode& node, const FormatContext& context,
                                Plain& plain) {
  const semantic::CommandSignature* signature = command_signature(node, context);
  if (!signature) return std::nullopt;
  if (has_math_argument(*signature) && plain) {
    return format_command(node, context, CommandSetting::Text);
  }
  if (context.wrap != WrapMode::Preserve && has_structured_argument(*signature) && plain) {
    return format_command(node, context, CommandSetting::Text);
  }
  return std::nullopt;
}

// The first rule that applies decides; a verbatim body takes none of them.
std::optional<Ir> route_environment(const SyntaxNode& node, const FormatContext& context,
                                    Plain& plain) {
  if (has_verbatim_body(node)) return std::nullopt;
  // A `\begin` whose arguments hold a `\verb`-like command without its argument: the argument
  // layouts could join the lines after the command, so the environment keeps its text.
  if (const std::optional<SyntaxNode> begin = syntax::first_begin(node);
      begin && holds_open_verbatim_line(*begin, context)) {
    return copy_as_written(node);
  }
  const semantic::EnvironmentSignature* signature = environment_signature(node, context);
  const bool math = signature && signature->math;
  // An environment of running text written inside its line keeps its text: blocks, lists,
  // alignments and math do not set the white space at their body's edges.
  const bool sets_text =
      !signature || !(math || signature->block || signature->list || signature->align ||
                      signature->statement_body || signature->code || signature->no_indent);
  if (sets_text && is_inline_environment(node)) return copy_as_written(node);
  if (!context.margins_absorbed && begin_line_alone(node) && !math) {
    return format_env_common(node, context);
  }
  if (!context.margins_absorbed && math && plain) return format_alignment_env(node, context);
  // The row and item layouts lay out the body's paragraphs themselves: a body that holds a
  // `\verb`-like command without its argument takes the generic layout, whose paragraphs keep
  // their lines (see `layout_node`).
  const bool rows = (signature && (signature->align || signature->list)) || has_ampersand(node);
  if (rows && holds_open_verbatim_line(node, context)) {
    if (plain) return format_environment(node, context);
    return std::nullopt;
  }
  if (signature && signature->align && plain) return format_env_variant(node, context);
  if (signature && signature->list && (context.wrap != WrapMode::Preserve || plain)) {
    return format_list_env(node, context);
  }
  if (plain && has_ampersand(node)) return format_env_variant(node, context);
  if (plain) return format_environment(node, context);
  return std::nullopt;
}

// A paragraph whose lines are preserved: its elements, statements spliced and prose arguments
// opened, through the preserved-paragraph flow.
Ir preserved_paragraph(const SyntaxNode& node, const FormatContext& context) {
  // Options that the enclosing environment printed on its `\begin` line are left out.
  const std::optional<TextRange> skip = context.skip_options;
  const bool skips =
      skip && skip->start() < node_range(node).end() && node_range(node).start() < skip->end();
  // Most paragraphs have nothing to splice or open: their children are their elements.
  const bool opens = opens_children(node, context);
  if (!opens && !skips) return Ir::concat(paragraph_preserve(node, context));
  std::vector<SyntaxElement> elements = splice_statements(node_children(node));
  if (skips) erase_begin_options(elements, context);
  if (opens) elements = open_prose_arguments(std::move(elements), context, false);
  return Ir::concat(paragraph_preserve(std::move(elements), context));
}

// A statement laid out as a node (a flow lays out its statements itself) that holds options the
// enclosing environment printed on its `\begin` line, as in a preserved segment beside expl3
// code: its elements without them.
std::optional<Ir> route_statement(const SyntaxNode& node, const FormatContext& context) {
  const std::optional<TextRange> skip = context.skip_options;
  if (!skip ||
      !(skip->start() < node_range(node).end() && node_range(node).start() < skip->end())) {
    return std::nullopt;
  }
  std::vector<SyntaxElement> elements = node_children(node);
  erase_begin_options(elements, context);
  return Ir::concat(block_elements(elements, context));
}

std::optional<Ir> route_paragraph(const SyntaxNode& node, const FormatContext& context) {
  // Only a documented source has margins, so only there can a paragraph be documentation.
  const auto documentation = [&] { return context.dtx && is_doc_paragraph(node); };
  if (context.wrap != WrapMode::Preserve) {
    if (!context.margins_absorbed && documentation()) {
      return format_paragraph_checked(node, context);
    }
    return format_paragraph(node, context);
  }
  if (!documentation()) return preserved_paragraph(node, context);
  return std::nullopt;
}

} // namespace

std::optional<Ir> route_by_kind(const SyntaxNode& node, const FormatContext& context) {
  Plain plain(node, context);
  switch (kind_of(node)) {
  case SyntaxKind::GROUP:
    return route_group(node, context, plain);
  case SyntaxKind::OPTIONAL:
    if (!plain) return std::nullopt;
    return format_optional(node, SyntaxKind::L_BRACKET, SyntaxKind::R_BRACKET, context,
                           ListOrigin::Undeclared);
  case SyntaxKind::COMMAND:
    return route_command(node, context, plain);
  case SyntaxKind::ENVIRONMENT:
    return route_environment(node, context, plain);
  case SyntaxKind::CONDITIONAL:
    if (!plain) return std::nullopt;
    return format_conditional(node, context);
  case SyntaxKind::INLINE_MATH:
    if (!plain) return std::nullopt;
    // Code of a documented source uses `$` as a delimiter of macro arguments (`\filedate$Date:
    // 2022-06-05 ...$` against `#2-#3-#4`): there the text between the dollars stays as written.
    if (context.dtx && !context.margins_absorbed && !line_starts_with_margin(node, context)) {
      return copy_as_written(node);
    }
    // A formula holding a `\verb`-like command without its argument keeps its text: a line
    // break the layout added or took away there could give the command its delimiter. So does
    // one holding an empty line, a paragraph break the math layouts would take away.
    if (is_version_keyword(node) || holds_empty_line(node) ||
        holds_open_verbatim(node.green(), context) || in_definition_or_statement(node, context)) {
      return copy_as_written(node);
    }
    return format_inline_math(node, context);
  case SyntaxKind::DISPLAY_MATH:
    if (!plain) return std::nullopt;
    if (holds_empty_line(node) || holds_open_verbatim(node.green(), context) ||
        in_definition_or_statement(node, context))
      return copy_as_written(node);
    return format_display_math(node, context);
  case SyntaxKind::MATH:
    if (context.margins_absorbed || !plain) return std::nullopt;
    if (holds_empty_line(node) || holds_open_verbatim(node.green(), context))
      return copy_as_written(node);
    return format_math(node, context);
  case SyntaxKind::PARAGRAPH:
    return route_paragraph(node, context);
  case SyntaxKind::STATEMENT:
    return route_statement(node, context);
  case SyntaxKind::ROOT:
    return format_root(node, context);
  default:
    return std::nullopt;
  }
}

} // namespace quorvel::formatter::core
