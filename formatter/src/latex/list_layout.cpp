// Lists: every `\item` starts a line with its label (the command, its optional argument, and an
// overlay such as `<2->` with a bracketed label after it) kept flat, the item's text after one
// space, and its continuation lines indented as the item-indent option says. Items are
// separated by a line break, or by a blank line where the source had one; text before the
// first `\item` stays in front of the items.
#include "latex/begin_options.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/environment_arguments.hpp"
#include "latex/handlers.hpp"
#include "latex/joins.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_layout.hpp"
#include "latex/tree_access.hpp"
#include "layout/printer.hpp"
#include "layout/width.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::formatter::core {

namespace {

// One entry of the flattened body: an element, or (no element) the mark of a blank line.
using Entry = std::optional<SyntaxElement>;
using Group = std::vector<SyntaxElement>;

struct ListItem {
  std::string label;
  std::size_t hang_width = 1;
  bool comment_follows = false;
  bool blank_before = false;
  std::vector<Group> groups;
  std::vector<std::string> doc_lines;
};

bool is_blank_token(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

bool is_item(const SyntaxElement& element) {
  if (!is_node_of(element, SyntaxKind::COMMAND)) return false;
  const std::optional<tree::CompactString> name = syntax::Command::name(element.node());
  return name && std::string_view(*name) == "item";
}

std::string clone_text(const SyntaxElement& element) {
  return element.is_token() ? std::string(element.token().text()) : element.node().text();
}

std::vector<Entry> flatten_body(std::span<const SyntaxElement> body,
                                const std::optional<SyntaxToken>& begin_comment) {
  const auto is_begin_comment = [&](const SyntaxElement& element) {
    return begin_comment && element.is_token() && element.token() == *begin_comment;
  };
  std::vector<Entry> entries;
  std::vector<SyntaxElement> pending;
  for (const SyntaxElement& element : body) {
    if (is_blank_token(element)) {
      pending.push_back(element);
      continue;
    }
    if (is_begin_comment(element)) continue;
    if (!entries.empty()) {
      std::size_t newlines = 0;
      for (const SyntaxElement& p : pending)
        newlines += is_token_of(p, SyntaxKind::NEWLINE) ? 1 : 0;
      if (newlines >= 2) {
        entries.emplace_back(std::nullopt);
      } else {
        entries.insert(entries.end(), pending.begin(), pending.end());
      }
    }
    pending.clear();
    if (is_node_of(element, SyntaxKind::PARAGRAPH)) {
      for (const SyntaxElement& child : node_children(element.node())) {
        if (!is_begin_comment(child)) entries.emplace_back(child);
      }
    } else {
      entries.emplace_back(element);
    }
  }
  return entries;
}

// The flat text of a layout, for pieces that never break.
std::string print_flat(const Ir& layout) {
  return printer::print(printer::PrintOptions{printer::kUnlimitedWidth, 2}, layout, 0, 0,
                        PrintMode::Flat);
}

// The label text of a node written into an `\item` label, on one line: its line breaks are
// spaces there, as in running text, whatever the wrap mode keeps elsewhere. A node that must
// break (a comment in it) keeps its text as written.
std::string label_text_of(const SyntaxElement& element, const FormatContext& context) {
  FormatContext flat = context;
  flat.wrap = WrapMode::Reflow;
  const Ir layout = format_node(element.node(), flat);
  return layout.will_break() ? clone_text(element) : print_flat(layout);
}

// The label from the `\item` node's children; the children after it open the first group.
ListItem item_of(const SyntaxNode& command, const FormatContext& context) {
  ListItem item;
  item.groups.emplace_back();
  std::vector<Ir> parts;
  bool in_text = false;
  for (const SyntaxElement& child : node_children(command)) {
    if (in_text) {
      item.groups.back().push_back(child);
      continue;
    }
    const SyntaxKind kind = kind_of(child);
    if (child.is_token() && kind == SyntaxKind::CONTROL_WORD) {
      parts.push_back(Ir::verbatim(child.token().text()));
      item.hang_width += text_width(child.token().text());
    } else if (child.is_node() && kind == SyntaxKind::OPTIONAL) {
      parts.push_back(Ir::verbatim(label_text_of(child, context)));
    } else if (child.is_node() && kind == SyntaxKind::DOC_COMMENT) {
      for (const SyntaxElement& e : child.node().descendants_with_tokens()) {
        if (is_token_of(e, SyntaxKind::COMMENT)) item.doc_lines.emplace_back(e.token().text());
      }
    } else if (is_blank_token(child)) {
      continue;
    } else {
      in_text = true;
      item.groups.back().push_back(child);
    }
  }
  item.label = print_flat(Ir::concat(std::move(parts)));
  return item;
}

// The text of an element of a label that the grammar left outside the `\item` command: a node
// written over several lines is set on one line as the label's own white space is.
std::string label_text(const SyntaxElement& element, const FormatContext& context) {
  std::string text = clone_text(element);
  if (!element.is_node() || text.find_first_of("\r\n") == std::string::npos) return text;
  return label_text_of(element, context);
}

// A bracketed label from `index` (white space skipped): its text up to the bracket that closes
// the first, with one space for each run of white space; the index after it.
std::optional<std::pair<std::string, std::size_t>>
bracketed_label(std::span<const Entry> entries, std::size_t index, const FormatContext& context) {
  while (index < entries.size() && entries[index] && is_blank_token(*entries[index]))
    ++index;
  if (index >= entries.size() || !entries[index] ||
      !is_token_of(*entries[index], SyntaxKind::L_BRACKET)) {
    return std::nullopt;
  }
  std::string text;
  std::size_t depth = 0;
  for (; index < entries.size(); ++index) {
    if (!entries[index] || is_token_of(*entries[index], SyntaxKind::COMMENT)) return std::nullopt;
    const SyntaxElement& element = *entries[index];
    if (is_blank_token(element)) {
      if (!text.empty() && text.back() != ' ') text += ' ';
      continue;
    }
    if (is_token_of(element, SyntaxKind::L_BRACKET)) ++depth;
    text += label_text(element, context);
    if (is_token_of(element, SyntaxKind::R_BRACKET) && --depth == 0) {
      return std::pair{std::move(text), index + 1};
    }
  }
  return std::nullopt;
}

// An overlay from `index`, over entries that hold no blank-line mark before it closes. Only the
// entries the overlay can reach are handed on: its scan ends at a comment, at a first element
// that does not open an overlay, or at the element that closes it, so that a list of thousands
// of items is not copied again after each `\item`.
std::optional<std::pair<std::string, std::size_t>> overlay_at(std::span<const Entry> entries,
                                                              std::size_t index) {
  std::vector<SyntaxElement> run;
  bool opened = false;
  for (std::size_t end = index; end < entries.size() && entries[end]; ++end) {
    const SyntaxElement& element = *entries[end];
    run.push_back(element);
    if (is_token_of(element, SyntaxKind::COMMENT)) break;
    if (is_blank_token(element)) continue;
    const std::string text = clone_text(element);
    if (!opened && !text.starts_with('<')) break;
    opened = true;
    if (text.ends_with('>')) break;
  }
  std::optional<std::pair<std::string, std::size_t>> found = item_overlay(run, 0);
  if (!found) return std::nullopt;
  return std::pair{std::move(found->first), index + found->second};
}

// The overlay and bracketed label after an `\item` node (`<2->[Label]<3>`, or `[Label]` that
// the grammar left outside the command), appended to the label; the index after them.
std::size_t take_overlay(ListItem& item, std::span<const Entry> entries, std::size_t index,
                         const FormatContext& context) {
  const std::size_t start = index;
  std::optional<std::pair<std::string, std::size_t>> overlay = overlay_at(entries, index);
  if (overlay) {
    item.label += overlay->first;
    index = overlay->second;
  }
  if (std::optional<std::pair<std::string, std::size_t>> bracket =
          bracketed_label(entries, index, context)) {
    item.label += bracket->first;
    index = bracket->second;
    if (overlay) {
      if (std::optional<std::pair<std::string, std::size_t>> second = overlay_at(entries, index)) {
        item.label += second->first;
        index = second->second;
      }
    }
  }
  item.comment_follows = index != start && index < entries.size() && entries[index] &&
                         is_token_of(*entries[index], SyntaxKind::COMMENT);
  return index;
}

Ir groups_ir(const std::vector<Group>& groups, const FormatContext& context) {
  if (context.wrap == WrapMode::Preserve) return join_mapped(Ir::blank_line(), groups, context);
  std::vector<std::span<const SyntaxElement>> runs(groups.begin(), groups.end());
  return join_inline(Ir::blank_line(), runs, context);
}

Ir item_ir(const ListItem& item, const FormatContext& context) {
  Ir result = Ir::verbatim(item.label);
  Ir body = groups_ir(item.groups, context);
  if (!body.is_empty()) {
    std::size_t amount = 0;
    switch (context.item_indent) {
    case ItemIndent::Hang:
      amount = item.hang_width;
      break;
    case ItemIndent::Indent:
      amount = context.indent_width;
      break;
    case ItemIndent::None:
      break;
    }
    // After a label kept on several lines (a comment in it), whose last line may be long, the
    // text starts a line of its own.
    const bool own_line =
        !item.comment_follows && item.label.find_first_of("\r\n") != std::string::npos;
    if (own_line) body = Ir::concat(Ir::hard_line(), std::move(body));
    if (amount != 0) body = Ir::indent_by(amount, std::move(body));
    Ir separator = item.comment_follows || own_line ? Ir::empty() : Ir::verbatim(" ");
    result = Ir::concat(std::move(result), std::move(separator), std::move(body));
  }
  if (item.doc_lines.empty()) return result;
  return Ir::concat(Ir::join_strings(Ir::hard_line(), item.doc_lines), Ir::hard_line(),
                    std::move(result));
}

} // namespace

std::optional<Ir> format_list_env(const SyntaxNode& environment, const FormatContext& context) {
  if (!syntax::first_begin(environment)) return std::nullopt;
  // Margins and line-start comments of a documented source keep their lines as written.
  if (keeps_code_as_written(context) || inside_environment_delimiter(environment) ||
      holds_margin_or_guard(environment, context) ||
      (context.dtx && holds_line_start_comment(environment))) {
    return std::nullopt;
  }
  EnvironmentParts parts = format_arguments(environment, context);
  const FormatContext body_context = line_before(context, parts.body, parts.body.size());
  std::vector<Entry> entries = flatten_body(parts.body, parts.begin_comment);
  // Options written right after `\begin{name}` (`\begin{enumerate}[label=(\alph*)]`) stay on
  // the `\begin` line.
  if (parts.moved_count == 0 && !parts.begin_comment && !parts.picture_coordinates) {
    if (std::optional<BeginOptions> options =
            begin_options(environment, parts.body, body_context)) {
      parts.begin = Ir::concat(std::move(parts.begin), Ir::indent(std::move(options->layout)));
      const TextRange covered = options->covered;
      std::erase_if(entries, [covered](const Entry& entry) {
        return entry && covered.start() <= entry->text_range().start() &&
               entry->text_range().end() <= covered.end();
      });
    }
  }

  std::vector<Group> preamble(1);
  std::vector<ListItem> items;
  for (std::size_t i = 0; i < entries.size();) {
    std::vector<Group>& groups = items.empty() ? preamble : items.back().groups;
    if (!entries[i]) {
      groups.emplace_back();
      ++i;
      continue;
    }
    if (!is_item(*entries[i])) {
      groups.back().push_back(*entries[i]);
      ++i;
      continue;
    }
    ListItem item = item_of(entries[i]->node(), body_context);
    item.blank_before = i > 0 && !entries[i - 1];
    i = take_overlay(item, entries, i + 1, body_context);
    items.push_back(std::move(item));
  }
  if (items.empty()) return format_environment(environment, context);

  std::vector<Ir> body;
  if (Ir first = groups_ir(preamble, body_context); !first.is_empty()) {
    body.push_back(std::move(first));
  }
  for (const ListItem& item : items) {
    if (!body.empty()) body.push_back(item.blank_before ? Ir::blank_line() : Ir::hard_line());
    body.push_back(item_ir(item, body_context));
  }
  return Ir::concat(std::move(parts.prefix), std::move(parts.begin),
                    Ir::indent(Ir::concat(Ir::hard_line(), Ir::concat(std::move(body)))),
                    Ir::hard_line(), std::move(parts.end));
}

} // namespace quorvel::formatter::core
