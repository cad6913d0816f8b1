// The layouts of expl3 code that the dispatcher hands over: paragraphs overlapping expl3
// regions, groups, conditional calls with their branches, and the statement layout of a
// command's children.
#include "latex/expl3_layout.hpp"

#include "latex/begin_options.hpp"
#include "latex/block_flow.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/edge_trim.hpp"
#include "latex/expl3_block.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/inline_flow.hpp"
#include "latex/ir_list_pool.hpp"
#include "latex/node_predicates.hpp"
#include "latex/paragraph_layout.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>
#include <cctype>

namespace quorvel::formatter::core {

namespace {

bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

std::optional<std::string_view> name_of(const SyntaxNode& command) {
  if (kind_of(command) != SyntaxKind::COMMAND) return std::nullopt;
  for (std::uint32_t i = 0; i < command.child_count(); ++i) {
    const SyntaxElement child = command.child_at(i);
    if (!is_token_of(child, SyntaxKind::CONTROL_WORD)) continue;
    std::string_view name = child.token().text();
    while (!name.empty() && name.front() == '\\')
      name.remove_prefix(1);
    return name;
  }
  return std::nullopt;
}

// A context whose layouts are kept: expl3 code lays the arguments of its conditional calls out
// in two shapes.
FormatContext shared_context(const FormatContext& context) {
  FormatContext shared = context;
  shared.memo_layouts = true;
  return shared;
}

// `padded` of a split group: parameter references alone (`{#1}`, `{#1#2}`) are not padded, nor
// are the arguments of a command whose name is not an expl3 name.
bool padded_group(const SyntaxNode& node) {
  // The children between the delimiters are read once: blanks before and after the content are
  // skipped, and the content must be pairs of `#` and one digit with no blank among them.
  enum class Stage : std::uint8_t { Before, Content, After } stage = Stage::Before;
  bool child_node = false;
  bool parameters = true;
  bool expect_hash = true;
  for (std::uint32_t i = 0; i < node.child_count(); ++i) {
    const SyntaxElement child = node.child_at(i);
    if (child.is_node()) {
      child_node = true;
      break;
    }
    const SyntaxKind kind = kind_of(child);
    if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE ||
        kind == SyntaxKind::L_BRACKET || kind == SyntaxKind::R_BRACKET) {
      continue;
    }
    if (is_blank(child)) {
      if (stage == Stage::Content) {
        // The content ends here: a `#` without its digit is no pair.
        parameters = parameters && expect_hash;
        stage = Stage::After;
      }
      continue;
    }
    if (stage == Stage::After) parameters = false;
    stage = Stage::Content;
    if (expect_hash) {
      parameters = parameters && is_token_of(child, SyntaxKind::HASH);
    } else {
      const std::string_view text = child.token().text();
      parameters = parameters && is_token_of(child, SyntaxKind::WORD) && text.size() == 1 &&
                   std::isdigit(static_cast<unsigned char>(text[0]));
    }
    expect_hash = !expect_hash;
  }
  if (!child_node && stage != Stage::Before && expect_hash && parameters) return false;
  const std::optional<SyntaxNode> parent = node.parent();
  if (parent && kind_of(*parent) == SyntaxKind::COMMAND) {
    const std::optional<std::string_view> name = name_of(*parent);
    if (name && name->find('_') == std::string_view::npos &&
        name->find(':') == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// The token before the node is `\begin`. It is looked up in the green tree: the node's previous
// sibling is that token, or a node that ends with it (`\begin` taken as another command's
// argument). Out of line, to keep the frames of the layouts that ask as they were.
[[gnu::noinline]] bool follows_begin(const SyntaxNode& node) {
  const tree::GreenToken* before = nullptr;
  const std::optional<SyntaxNode> parent = node.index() > 0 ? node.parent() : std::nullopt;
  if (parent) before = last_green_token(parent->green().child(node.index() - 1));
  std::optional<SyntaxToken> walked;
  if (before == nullptr) {
    // The node opens its parent, or an empty node stands before it: the walk over the tree.
    const std::optional<SyntaxToken> first = node.first_token();
    if (first) walked = first->prev_token();
    if (!walked) return false;
    before = &walked->green();
  }
  return syntax::from_raw(before->kind()) == SyntaxKind::CONTROL_WORD &&
         before->text() == "\\begin";
}

[[gnu::noinline]] Ir kept_as_written(const SyntaxNode& node) {
  return Ir::verbatim_owned(node.text());
}

} // namespace

bool expl3_group_keeps_text(const SyntaxNode& group) {
  // The siblings before the group, back to the bracket that opens it.
  for (std::optional<SyntaxElement> before = group.prev_sibling_or_token(); before;
       before = before->prev_sibling_or_token()) {
    if (is_token_of(*before, SyntaxKind::R_BRACKET)) return false;
    if (is_token_of(*before, SyntaxKind::L_BRACKET)) return holds_empty_line(group);
  }
  return false;
}

bool expl3_environment_name(const SyntaxNode& group) {
  // The shape first: it is cheap, and most groups of expl3 code fail it.
  const tree::GreenNode& green = group.green();
  if (green.child_count() != 3) return false;
  const auto kind_at = [&green](std::uint32_t i) {
    return syntax::from_raw(green.child(i)->kind());
  };
  return kind_at(0) == SyntaxKind::L_BRACE && kind_at(1) == SyntaxKind::WORD &&
         kind_at(2) == SyntaxKind::R_BRACE && follows_begin(group);
}

bool expl3_has_comment(const SyntaxNode& node, const FormatContext& context) {
  if (const std::vector<tree::TextSize>* starts = context.comment_starts) {
    // Each recorded token has text, so it lies under the node exactly when it starts in the
    // node's range.
    const TextRange range = node_range(node);
    const auto it = std::lower_bound(starts->begin(), starts->end(), range.start());
    return it != starts->end() && *it < range.end();
  }
  return any_green_token(node.green(), [](const tree::GreenToken&, SyntaxKind kind) {
    return kind == SyntaxKind::COMMENT || kind == SyntaxKind::DOC_MARGIN ||
           kind == SyntaxKind::GUARD;
  });
}

bool expl3_is_command(const std::optional<SyntaxNode>& node) {
  if (!node) return false;
  const std::optional<std::string_view> name = name_of(*node);
  return name &&
         (name->find('_') != std::string_view::npos || name->find(':') != std::string_view::npos);
}

std::size_t expl3_count(const SyntaxNode& node) {
  std::size_t count = 0;
  for (const SyntaxNode& child : node.children()) {
    if (kind_of(child) == SyntaxKind::COMMAND) ++count;
  }
  return count;
}

bool expl3_prev_sibling(const SyntaxNode& node) {
  const std::optional<SyntaxNode> parent = node.parent();
  if (!parent || kind_of(*parent) != SyntaxKind::COMMAND) return false;
  for (const SyntaxNode& child : parent->children()) {
    if (child.offset() >= node.offset()) break;
    const SyntaxKind kind = kind_of(child);
    if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) return true;
  }
  return false;
}

Expl3Delimited expl3_delimited(const SyntaxNode& node, SyntaxKind open, SyntaxKind close,
                               const FormatContext& context) {
  // The children are borrowed for the call; the delimiters and a moved comment are cut off
  // the ends of a view of them.
  const BorrowedChildren children(context.ir_list_pool, node);
  std::span<const SyntaxElement> inner = children.items;
  Ir open_ir;
  Ir close_ir;
  // The delimiters are the group's first and last child; anything else stays inside.
  if (!inner.empty() && is_token_of(inner.front(), open)) {
    open_ir = token_ir(inner.front().token(), context);
    inner = inner.subspan(1);
  }
  if (!inner.empty() && is_token_of(inner.back(), close)) {
    close_ir = token_ir(inner.back().token(), context);
    inner = inner.first(inner.size() - 1);
  }
  // A comment right after the opening delimiter moves onto its line.
  bool moved = false;
  Ir open_line = open_ir;
  if (!inner.empty() && is_token_of(inner.front(), SyntaxKind::COMMENT)) {
    open_line =
        Ir::concat(std::move(open_line), Ir::verbatim_borrowed(inner.front().token().text()));
    inner = inner.subspan(1);
    moved = true;
  } else {
    std::size_t k = 0;
    while (k < inner.size() && is_token_of(inner[k], SyntaxKind::WHITESPACE))
      ++k;
    if (k > 0 && k < inner.size() && is_token_of(inner[k], SyntaxKind::COMMENT)) {
      open_line = Ir::concat(std::move(open_line), Ir::verbatim_borrowed(" "),
                             Ir::verbatim_borrowed(inner[k].token().text()));
      inner = inner.subspan(k + 1);
      moved = true;
    }
  }
  Expl3Delimited out;
  // A final backslash before a line break keeps that break before the closing delimiter.
  Expl3BlockResult content = expl3_block_owing(inner, context, true);
  out.must_break = moved || content.owes_line_break || expl3_has_comment(node, context);
  Ir body = trim_leading_breaks(content.layout).layout;
  body = trim_trailing_breaks(body).layout;
  if (body.is_empty()) {
    out.whole = moved ? Ir::concat(std::move(open_line), Ir::hard_line(), std::move(close_ir))
                      : Ir::concat(std::move(open_line), std::move(close_ir));
    return out;
  }
  out.split = true;
  out.open_line = std::move(open_line);
  out.body = std::move(body);
  out.close = std::move(close_ir);
  out.padded = padded_group(node);
  return out;
}

Ir expl3_group_layout(const SyntaxNode& node, SyntaxKind open, SyntaxKind close,
                      const FormatContext& context) {
  // The name of an environment stays as written (see `expl3_environment_name`). A group that
  // `\begin` takes as its argument is not padded anyway; one after a `\begin` that another
  // command took as its argument would be, or broken across lines. (The statement layout takes
  // apart only groups that hold a command, never such a name.)
  if (open == SyntaxKind::L_BRACE &&
      (expl3_environment_name(node) || expl3_group_keeps_text(node))) {
    return kept_as_written(node);
  }
  return expl3_group_layout(expl3_delimited(node, open, close, context));
}

Ir expl3_group_layout(Expl3Delimited parts) {
  if (!parts.split) return std::move(parts.whole);
  const Ir separator = parts.must_break ? Ir::hard_line()
                       : parts.padded   ? Ir::line()
                                        : Ir::zero_width_line();
  return Ir::group(Ir::concat(std::move(parts.open_line),
                              Ir::indent(Ir::concat(separator, std::move(parts.body))), separator,
                              std::move(parts.close)));
}

std::optional<Ir> expl3_branch_layout(const SyntaxNode& command, const FormatContext& context,
                                      std::size_t branches) {
  const BorrowedChildren children(context.ir_list_pool, command);
  const std::vector<SyntaxElement>& elements = children.items;
  std::vector<std::size_t> groups;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (is_node_of(elements[i], SyntaxKind::GROUP)) groups.push_back(i);
  }
  if (branches == 0 || groups.size() < branches) return std::nullopt;
  const std::size_t first = groups[groups.size() - branches];
  for (std::size_t i = first; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (is_node_of(element, SyntaxKind::GROUP) || is_blank(element) ||
        is_token_of(element, SyntaxKind::COMMENT)) {
      continue;
    }
    return std::nullopt;
  }
  std::vector<Ir> out;
  out.push_back(
      trim_trailing_breaks(expl3_block(std::span(elements).first(first), context, false)).layout);
  bool space = false;
  bool line_break = false;
  for (std::size_t i = first; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (is_blank(element)) {
      space = true;
      line_break = line_break || kind_of(element) == SyntaxKind::NEWLINE;
      continue;
    }
    if (element.is_node()) {
      out.push_back(Ir::indent(
          Ir::concat(Ir::hard_line(), expl3_group_layout(element.node(), SyntaxKind::L_BRACE,
                                                         SyntaxKind::R_BRACE, context))));
    } else {
      Ir comment = Ir::verbatim_borrowed(element.token().text());
      if (line_break) {
        out.push_back(Ir::indent(Ir::concat(Ir::hard_line(), std::move(comment))));
      } else if (space) {
        out.push_back(Ir::concat(Ir::verbatim_borrowed(" "), std::move(comment)));
      } else {
        out.push_back(std::move(comment));
      }
    }
    space = false;
    line_break = false;
  }
  return Ir::concat(std::move(out));
}

std::optional<std::pair<Ir, std::size_t>> expl3_command_at(std::span<const SyntaxElement> elements,
                                                           std::size_t index,
                                                           const FormatContext& context) {
  if (index >= elements.size() || !is_node_of(elements[index], SyntaxKind::COMMAND)) {
    return std::nullopt;
  }
  const SyntaxNode& command = elements[index].node();
  const std::optional<std::string_view> name = name_of(command);
  if (!name) return std::nullopt;
  const std::optional<std::size_t> branches = expl3_branch_count(*name);
  if (!branches) return std::nullopt;
  std::optional<Ir> layout = expl3_branch_layout(command, shared_context(context), *branches);
  if (!layout) return std::nullopt;
  return std::pair{std::move(*layout), index};
}

// The handlers of expl3 code (handlers.hpp).

std::optional<Ir> expl3_group(const SyntaxNode& node, SyntaxKind open, SyntaxKind close,
                              const FormatContext& context) {
  return expl3_group_layout(node, open, close, context);
}

std::optional<Ir> expl3_body(const SyntaxNode& command, const FormatContext& context,
                             std::size_t branches) {
  return expl3_branch_layout(command, context, branches);
}

std::optional<Ir> expl3_block(const SyntaxNode& node, const FormatContext& context) {
  const BorrowedChildren children(context.ir_list_pool, node);
  return expl3_block(children.items, context, false);
}

namespace {

// The segments of a paragraph that lies partly in expl3 regions.
class Expl3Paragraph {
public:
  Expl3Paragraph(const SyntaxNode& paragraph, const FormatContext& context)
      : paragraph_(paragraph), context_(context), elements_(node_children(paragraph)) {
    // Options that the enclosing environment printed on its `\begin` line: the code and the
    // preserved segments would write them again.
    erase_begin_options(elements_, context);
  }

  Ir run() && {
    std::vector<Ir> out;
    std::size_t i = 0;
    std::size_t newlines = 0;
    // No white space at all at the cut: TeX read the two segments with the catcodes that were
    // in force before the switch took effect (`\exp_args:NNV \ExplSyntaxOff \cmd \l_name_tl`
    // reads `\l_name_tl` as one name, where the tree ends the code at `\l`), so they stay
    // joined as written.
    bool touching = false;
    bool owes_line_break = false;
    // The end of the paragraph's last element that is not white space.
    std::size_t ink_end = elements_.size();
    while (ink_end > 0 && is_blank(elements_[ink_end - 1]))
      --ink_end;
    // The white space before the first segment is the line break that the paragraph's
    // container writes itself (after `\begin{macrocode}`, say): written again by the segment,
    // it would make an empty line, a line that docstrip copies into the files it writes.
    while (i < ink_end && is_blank(elements_[i]))
      ++i;
    while (i < elements_.size()) {
      if (!out.empty()) {
        // The white space at the cut between two segments.
        touching = !is_blank(elements_[i]) && i > 0 && !is_blank(elements_[i - 1]);
        while (i < elements_.size() && is_blank(elements_[i])) {
          const std::string_view text = elements_[i].token().text();
          newlines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
          ++i;
        }
        if (i >= elements_.size()) break;
      }
      const std::size_t start = i;
      // The elements start in order: the region is looked up again only where the answer
      // may change.
      RegionStretch stretch = region_stretch(context_.expl3_regions, element_start(i));
      const bool code = stretch.inside;
      while (i < elements_.size()) {
        const tree::TextSize at = element_start(i);
        if (at >= stretch.until) {
          stretch = region_stretch(context_.expl3_regions, at);
          if (stretch.inside != code) break;
        }
        ++i;
      }
      if (code) i = take_syntax_off_comment(start, i);
      std::size_t end = i;
      std::size_t trailing = 0;
      while (end > start && is_blank(elements_[end - 1])) {
        const std::string_view text = elements_[end - 1].token().text();
        trailing += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        --end;
      }
      // Code that more of the paragraph follows may owe a line break (see below).
      // In a documented source, a segment may start on a line that starts with a docstrip
      // guard (after `%<guard>\ExplSyntaxOn `, or after `\ExplSyntaxOff ` on such a line).
      const bool guarded = context_.dtx && starts_on_guarded_line(start);
      InlineFlowResult piece =
          segment(std::span(elements_).subspan(start, end - start), code, i < ink_end, guarded);
      if (!piece.layout.is_empty()) {
        // Segments that touch stay joined, unless the one before ends with a backslash that
        // ends its line and was written without the line break. A segment that goes on with a
        // guarded line stays on it, after one space: docstrip takes the guarded line to the
        // files its guard names and the next line to every file. So does a backslash that ends
        // the line, as in other text (`\ExplSyntaxOff \`).
        if (!out.empty() && (!touching || owes_line_break)) {
          const bool same_line =
              newlines == 0 && !owes_line_break && (guarded || ends_its_line(start));
          out.push_back(same_line      ? Ir::verbatim_borrowed(" ")
                        : newlines < 2 ? Ir::hard_line()
                                       : Ir::blank_line());
        }
        out.push_back(std::move(piece.layout));
        owes_line_break = piece.owes_line_break;
        // The owed line break is the first at the cut: one more there ends an empty line.
        newlines = owes_line_break ? 1 : 0;
      }
      newlines += trailing;
    }
    return Ir::concat(std::move(out));
  }

private:
  tree::TextSize element_start(std::size_t i) const { return elements_[i].text_range().start(); }

  // The element at `i` is a backslash that ends its line: it holds the line break after it, or
  // it stands alone before a line break or at the end of the paragraph.
  bool ends_its_line(std::size_t i) const {
    if (!is_token_of(elements_[i], SyntaxKind::CONTROL_SYMBOL)) return false;
    const SyntaxToken& token = elements_[i].token();
    if (!is_lone_backslash(token)) return holds_line_break(token.text());
    return i + 1 == elements_.size() || is_token_of(elements_[i + 1], SyntaxKind::NEWLINE);
  }

  // A comment on the line of `\ExplSyntaxOff` stays with the code before it.
  std::size_t take_syntax_off_comment(std::size_t start, std::size_t end) const {
    std::size_t last = end;
    while (last > start && is_blank(elements_[last - 1]))
      --last;
    if (last == start || !is_node_of(elements_[last - 1], SyntaxKind::COMMAND)) return end;
    const std::optional<SyntaxToken> token = elements_[last - 1].node().last_token();
    if (!token || token->text() != "\\ExplSyntaxOff") return end;
    std::size_t k = last;
    while (k < elements_.size() && is_token_of(elements_[k], SyntaxKind::WHITESPACE))
      ++k;
    if (k < elements_.size() && is_token_of(elements_[k], SyntaxKind::COMMENT)) return k + 1;
    return std::max(end, k);
  }

  bool holds_margin_or_guard(std::span<const SyntaxElement> segment) const {
    for (const SyntaxElement& element : segment) {
      if (element.is_token()) {
        const SyntaxKind kind = kind_of(element);
        if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) return true;
      } else if (core::holds_margin_or_guard(element.node(), false, true)) {
        return true;
      }
    }
    return false;
  }

  // `guarded`: the segment starts on a guarded line, which it does not leave (code keeps the
  // line up to its end, text all its lines).
  InlineFlowResult segment(std::span<const SyntaxElement> segment, bool code, bool followed,
                           bool guarded) const {
    if (code) {
      if (!followed) return {expl3_block(segment, shared_context(context_), true, guarded)};
      Expl3BlockResult block = expl3_block_owing(segment, shared_context(context_), true, guarded);
      return {std::move(block.layout), false, block.owes_line_break};
    }
    std::string text;
    for (const SyntaxElement& element : segment) {
      text += element.is_token() ? std::string(element.token().text()) : element.node().text();
    }
    if (is_guard_text(text)) {
      const std::size_t first = std::min(text.find_first_not_of("\r\n"), text.size());
      return {Ir::verbatim_owned(text.substr(first))};
    }
    if (guarded || context_.wrap == WrapMode::Preserve) {
      return {Ir::concat(block_elements(segment, context_))};
    }
    if (!context_.dtx || segment.empty() || !holds_margin_or_guard(segment)) {
      return inline_flow(segment, context_, InlineFlowKind::Prose);
    }
    // Documentation prose beside expl3 code is reflowed only when a trial accepts it.
    if (documentation_segment(segment)) {
      FormatContext trial = context_;
      trial.trial_flow = true;
      if (!inline_flow(segment, trial, InlineFlowKind::DocProse).non_prose) {
        return inline_flow(segment, context_, InlineFlowKind::DocProse);
      }
    }
    return {Ir::concat(block_elements(segment, context_))};
  }

  // The element at `i` stands on a line that starts with a docstrip guard (read from the tokens
  // before it on its line).
  bool starts_on_guarded_line(std::size_t i) const {
    const SyntaxElement& first = elements_[i];
    std::optional<SyntaxToken> token =
        first.is_token() ? std::optional(first.token()) : first.node().first_token();
    if (!token) return false;
    for (token = token->prev_token(); token; token = token->prev_token()) {
      if (kind_of(*token) == SyntaxKind::GUARD) return true;
      if (token->text().find_first_of("\r\n") != std::string_view::npos) return false;
    }
    return false;
  }

  bool documentation_segment(std::span<const SyntaxElement> segment) const {
    // The first token that is not white space is a margin.
    bool margin = false;
    for (const SyntaxElement& element : segment) {
      if (is_blank(element)) continue;
      std::optional<SyntaxToken> first =
          element.is_token() ? std::optional(element.token()) : element.node().first_token();
      margin = first && kind_of(*first) == SyntaxKind::DOC_MARGIN;
      break;
    }
    if (!margin) return false;
    for (const SyntaxNode& ancestor : paragraph_.ancestors()) {
      if (kind_of(ancestor) == SyntaxKind::ENVIRONMENT) return false;
    }
    for (const SyntaxElement& element : segment) {
      if (!element.is_node() || is_macrocode_block(element.node())) continue;
      for (const SyntaxNode& inner : element.node().descendants()) {
        if (kind_of(inner) == SyntaxKind::ENVIRONMENT) return false;
      }
    }
    return true;
  }

  const SyntaxNode& paragraph_;
  const FormatContext& context_;
  std::vector<SyntaxElement> elements_;
};

} // namespace

std::optional<Ir> expl3_paragraph(const SyntaxNode& paragraph, const FormatContext& context) {
  return with_edge_breaks(paragraph, Expl3Paragraph(paragraph, context).run());
}

} // namespace quorvel::formatter::core
