// TeX conditionals: the whole conditional on one line when it fits, else each branch ending its
// line and `\fi` alone on the last one. Only a conditional whose every branch already ends in
// white space or a comment before the next `\else`, `\or` or `\fi` is reshaped; any other gets
// the default layout of its children.
#include "latex/block_flow.hpp"
#include "latex/definition_body.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/handlers.hpp"
#include "latex/inline_flow.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

namespace quorvel::formatter::core {

namespace {

// A branch's elements without the white space at its end; none when the branch is empty, does
// not end in white space or a comment (reshaping would join its last word to the next `\else`),
// or ends in a blank line.
std::optional<std::vector<SyntaxElement>> branch_parts(const SyntaxNode& branch) {
  std::vector<SyntaxElement> elements = node_children(branch);
  if (elements.empty()) return std::nullopt;
  const auto trivia = [](const SyntaxElement& e) {
    return e.is_token() && is_trivia_run_kind(kind_of(e));
  };
  if (trivia(elements.back())) {
    std::size_t newlines = 0;
    while (!elements.empty() && trivia(elements.back())) {
      newlines += is_token_of(elements.back(), SyntaxKind::NEWLINE) ? 1 : 0;
      elements.pop_back();
    }
    // A blank line there ends a paragraph (and closes no math before it): it stays.
    if (newlines >= 2) return std::nullopt;
    return elements;
  }
  if (is_token_of(elements.back(), SyntaxKind::COMMENT)) return elements;
  return std::nullopt;
}

// Whether the conditional stands inside a paragraph: the first ancestor that is neither a
// conditional nor a branch. Nothing when it stands in a documentation paragraph.
std::optional<bool> placement(const SyntaxNode& conditional, const FormatContext& context) {
  for (std::optional<SyntaxNode> up = conditional.parent(); up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind == SyntaxKind::CONDITIONAL || kind == SyntaxKind::CONDITIONAL_BRANCH) continue;
    if (kind != SyntaxKind::PARAGRAPH) return false;
    if (context.dtx && is_doc_paragraph(*up)) return std::nullopt;
    return true;
  }
  return false;
}

// The branch on one line: spaces without a line break as written (as one space when `collapse`
// is set), one line break as one space. None when it holds a comment, a blank line or a construct
// that must break. `widened` is set when a run of spaces was written wider than one space.
bool push_one_line(std::vector<Ir>& out, std::span<const SyntaxElement> elements,
                   const FormatContext& context, bool collapse, bool& widened) {
  std::size_t i = 0;
  while (i < elements.size()) {
    const SyntaxElement& element = elements[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), context);
      if (layout.will_break()) return false;
      out.push_back(std::move(layout));
      ++i;
      continue;
    }
    const SyntaxKind kind = kind_of(element);
    if (is_trivia_run_kind(kind)) {
      std::size_t next = i + 1;
      const TriviaRun run = take_trivia_run(element.token(), SpanSource(elements), next);
      if (run.newlines >= 2) return false;
      const std::string_view spacing = run.spacing.text();
      if (spacing != " ") widened = true;
      out.push_back(Ir::verbatim(collapse ? std::string_view(" ") : spacing));
      i = next;
      continue;
    }
    if (kind == SyntaxKind::COMMENT) return false;
    // A token with a line break inside cannot share a line with what follows.
    if (holds_line_break(element.token().text())) return false;
    out.push_back(token_ir(element.token(), context));
    ++i;
  }
  return true;
}

} // namespace

std::optional<Ir> format_conditional(const SyntaxNode& conditional, const FormatContext& context) {
  // The layouts tried here may lay the same subtrees out twice (a layout and its fallback):
  // each subtree is laid out once, however deeply such constructs nest.
  FormatContext shared = context;
  shared.memo_layouts = true;
  if (shared.wrap == WrapMode::Preserve) return std::nullopt;
  // In a definition's code it keeps its text as written, lines and all: code is not reshaped.
  // (Reshaped, a conditional too wide for its line would be broken into lines that the next run
  // kept as the author's, a layout that breaks for good where the broken form was one choice.)
  if (in_definition_code(conditional)) return std::nullopt;
  const std::optional<bool> inline_placement = placement(conditional, shared);
  if (!inline_placement) return std::nullopt;
  const std::vector<SyntaxElement> children = node_children(conditional);
  std::size_t first_branch = 0;
  while (first_branch < children.size() &&
         !is_node_of(children[first_branch], SyntaxKind::CONDITIONAL_BRANCH)) {
    ++first_branch;
  }
  if (first_branch == children.size()) return std::nullopt;
  std::vector<SyntaxNode> branches;
  std::optional<SyntaxNode> closing;
  for (std::size_t i = first_branch; i < children.size(); ++i) {
    const SyntaxElement& child = children[i];
    if (!child.is_node() || closing) return std::nullopt;
    const SyntaxKind kind = kind_of(child);
    if (kind == SyntaxKind::CONDITIONAL_BRANCH) {
      branches.push_back(child.node());
    } else if (kind == SyntaxKind::COMMAND) {
      closing = child.node();
    } else {
      return std::nullopt;
    }
  }
  if (!closing) return std::nullopt;
  std::vector<std::vector<SyntaxElement>> parts;
  for (const SyntaxNode& branch : branches) {
    std::optional<std::vector<SyntaxElement>> elements = branch_parts(branch);
    if (!elements) return std::nullopt;
    parts.push_back(std::move(*elements));
  }
  Ir opening = Ir::concat(
      block_elements(std::span<const SyntaxElement>(children).first(first_branch), shared));
  Ir close = format_node(*closing, shared);

  std::vector<Ir> broken;
  for (std::vector<SyntaxElement>& elements : parts) {
    if (*inline_placement) {
      broken.push_back(inline_flow(elements, shared, InlineFlowKind::Prose).layout);
    } else {
      broken.push_back(Ir::concat(block_elements(elements, shared)));
    }
    broken.push_back(Ir::hard_line());
  }
  broken.push_back(close);
  // The broken form is laid out as broken whether or not its lines would fit flat: printed
  // flat, a branch's fill would join the lines that it breaks where the branch is too wide, and
  // the next run, finding them each short enough, would join what this one kept apart.
  Ir broken_form = Ir::group(Ir::concat(std::move(broken)), Ir::GroupFlags{.should_break = true});

  // A verbatim command without its argument ends its line where TeX stops: the one-line form
  // would give it the text after it as its argument.
  if (close.will_break() || holds_open_verbatim_command(conditional, shared)) {
    return Ir::concat(std::move(opening), std::move(broken_form));
  }
  // The one-line form keeps runs of spaces as written; the broken form prints every such run as
  // one space. When the written spaces make the line too long, the line with single spaces is
  // tried before the broken form: the broken form's output would fit on one line next time.
  // Under reflow, which never depends on how the source was laid out, every run is one space.
  const auto one_line = [&](bool collapse, bool& widened) -> std::optional<Ir> {
    std::vector<Ir> flat;
    for (const std::vector<SyntaxElement>& elements : parts) {
      if (!push_one_line(flat, elements, shared, collapse, widened)) return std::nullopt;
      flat.push_back(Ir::verbatim(" "));
    }
    flat.push_back(close);
    return Ir::concat(std::move(flat));
  };
  bool widened = false;
  std::optional<Ir> exact = one_line(shared.wrap == WrapMode::Reflow, widened);
  if (!exact) return Ir::concat(std::move(opening), std::move(broken_form));
  std::vector<Ir> candidates;
  candidates.push_back(std::move(*exact));
  if (widened && shared.wrap != WrapMode::Reflow) {
    bool unused = false;
    if (std::optional<Ir> single = one_line(true, unused)) candidates.push_back(std::move(*single));
  }
  candidates.push_back(std::move(broken_form));
  return Ir::concat(std::move(opening), Ir::conditional_group_all_lines(std::move(candidates)));
}

} // namespace quorvel::formatter::core
