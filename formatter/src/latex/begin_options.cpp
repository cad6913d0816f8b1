#include "latex/begin_options.hpp"

#include "latex/argument_lists.hpp"
#include "latex/block_flow.hpp"
#include "latex/node_predicates.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel::formatter::core {

namespace {

bool declares_leading_options(const semantic::EnvironmentSignature* signature) {
  if (!signature || !signature->statement_body) return false;
  const auto args = signature->args.items();
  return !args.empty() && !args.front().required &&
         args.front().content == semantic::ContentKind::Keyval;
}

// Whether the run of white space from `at` on holds a line break before the next element that
// is not white space.
bool run_has_newline(std::span<const SyntaxElement> elements, std::size_t at, bool backwards) {
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const std::size_t i = backwards ? at - k : at + k;
    if (i >= elements.size()) break;
    const SyntaxElement& element = elements[i];
    if (!element.is_token() || !is_trivia_run_kind(kind_of(element))) return false;
    if (kind_of(element) == SyntaxKind::NEWLINE) return true;
    if (backwards && i == 0) break;
  }
  return false;
}

// The elements' source text.
std::string source_text(std::span<const SyntaxElement> elements) {
  std::string text;
  for (const SyntaxElement& element : elements)
    text += element.is_token() ? std::string(element.token().text()) : element.node().text();
  return text;
}

// The elements (whose source text is `text`) hold no comment and no blank line.
bool without_comments(std::span<const SyntaxElement> elements, std::string_view text) {
  for (const SyntaxElement& element : elements) {
    if (element.is_token()) {
      if (kind_of(element) == SyntaxKind::COMMENT) return false;
      continue;
    }
    if (element.node().text().find('%') != std::string::npos) return false;
  }
  std::size_t newlines = 0;
  for (const char c : text) {
    if (c == '\n') {
      if (++newlines == 2) return false;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      newlines = 0;
    }
  }
  return true;
}

// A text as written, one space between words, broken where it is too long only at the white
// space it holds (a line break there reads as the space it replaces).
Ir words_as_written(std::string_view text) {
  std::vector<Ir> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
    if (end > start)
      words.push_back(Ir::verbatim_owned(std::string(text.substr(start, end - start))));
    start = end + 1;
  }
  return Ir::fill(std::move(words));
}

// What follows a list taken for the `\begin` line, from `next` on: a comment on its line joins
// it; the white space after it is covered too. Under the preserve wrap mode what follows the list
// on its line stays there, so the list is taken only where its line ends with it.
std::optional<BeginOptions> finish_begin_options(Ir layout,
                                                 const std::vector<SyntaxElement>& children,
                                                 std::size_t next, const SyntaxElement& first,
                                                 const FormatContext& context) {
  const bool preserve = context.wrap == WrapMode::Preserve;
  // A comment on the list's line, right after it or after spaces, stays with it at the end of
  // the `\begin` line (after one space where spaces came first).
  std::size_t comment = next;
  while (comment < children.size() && is_token_of(children[comment], SyntaxKind::WHITESPACE))
    ++comment;
  if (comment < children.size() && is_token_of(children[comment], SyntaxKind::COMMENT) &&
      !overlaps_region(context.off_regions, children[comment].text_range())) {
    if (comment > next) layout = Ir::concat(std::move(layout), Ir::verbatim_borrowed(" "));
    layout = Ir::concat(std::move(layout), token_ir(children[comment].token(), context));
    next = comment + 1;
  }
  tree::TextSize end = children[next - 1].text_range().end();
  // Under the preserve wrap mode what follows the list on its line stays there: the list is
  // taken only where its line ends with it.
  if (preserve && next < children.size()) {
    bool line_ends = false;
    for (std::size_t i = next;
         i < children.size() && children[i].is_token() && is_trivia_run_kind(kind_of(children[i]));
         ++i) {
      line_ends = line_ends || kind_of(children[i]) == SyntaxKind::NEWLINE;
    }
    if (!line_ends) return std::nullopt;
  }
  while (next < children.size() && children[next].is_token() &&
         is_trivia_run_kind(kind_of(children[next]))) {
    end = children[next].text_range().end();
    ++next;
  }
  return BeginOptions{std::move(layout), tree::TextRange(first.text_range().start(), end)};
}

// The elements from `at` on that a beamer overlay written right after the name
// spans (`<2->`, `<+-| alert@+>`), with the bracket list and the brace groups that directly
// follow it (`\begin{frame}<2->[fragile]{Title}`): the index after them, or none when they do not
// form one on a single line.
std::optional<std::size_t> overlay_end(const std::vector<SyntaxElement>& children) {
  std::size_t i = 0;
  bool closed = false;
  for (; i < children.size() && !closed; ++i) {
    const SyntaxElement& child = children[i];
    if (!child.is_token()) return std::nullopt;
    const SyntaxKind kind = kind_of(child);
    if (kind != SyntaxKind::WORD && kind != SyntaxKind::WHITESPACE) return std::nullopt;
    closed = kind == SyntaxKind::WORD && child.token().text().ends_with('>');
  }
  if (!closed) return std::nullopt;
  const auto touches = [&](std::size_t k) {
    return k < children.size() &&
           children[k].text_range().start() == children[k - 1].text_range().end();
  };
  // A bracket list as loose tokens, on the same line and without comments.
  if (touches(i) && is_token_of(children[i], SyntaxKind::L_BRACKET)) {
    std::size_t depth = 0;
    std::size_t k = i;
    for (; k < children.size(); ++k) {
      const SyntaxElement& child = children[k];
      if (!child.is_token()) {
        if (child.node().text().find_first_of("%\n") != std::string::npos) return std::nullopt;
        continue;
      }
      const SyntaxKind kind = kind_of(child);
      if (kind == SyntaxKind::NEWLINE || kind == SyntaxKind::COMMENT) return std::nullopt;
      if (kind == SyntaxKind::L_BRACKET) ++depth;
      if (kind == SyntaxKind::R_BRACKET && --depth == 0) break;
    }
    if (k == children.size()) return std::nullopt;
    i = k + 1;
  }
  while (touches(i) && is_node_of(children[i], SyntaxKind::GROUP) &&
         children[i].node().text().find_first_of("%\n") == std::string::npos) {
    ++i;
  }
  return i;
}

} // namespace

std::optional<BeginOptions> begin_options(const SyntaxNode& environment,
                                          std::span<const SyntaxElement> body,
                                          const FormatContext& context) {
  if (context.margins_absorbed || context.dtx) return std::nullopt;
  const bool preserve = context.wrap == WrapMode::Preserve;
  // A statement body's key-value options are laid out as a list; any other bracket group
  // written right after the name stays there as written.
  const bool keyval = declares_leading_options(environment_signature(environment, context));
  std::optional<SyntaxNode> begin;
  for (const SyntaxElement& child : node_children(environment)) {
    if (is_node_of(child, SyntaxKind::BEGIN)) {
      begin = child.node();
      break;
    }
  }
  if (!begin) return std::nullopt;
  const std::optional<SyntaxElement> last = begin->last_child_or_token();
  if (!last || !is_node_of(*last, SyntaxKind::NAME_GROUP)) return std::nullopt;
  if (body.empty() || !is_node_of(body.front(), SyntaxKind::PARAGRAPH)) return std::nullopt;
  SyntaxNode holder = body.front().node();
  if (const std::optional<SyntaxNode> first = holder.first_child();
      first && kind_of(*first) == SyntaxKind::STATEMENT && first->offset() == holder.offset()) {
    holder = *first;
  }
  const std::vector<SyntaxElement> children = node_children(holder);
  if (children.empty() || children.front().text_range().start() != node_range(*begin).end()) {
    return std::nullopt;
  }
  // A beamer overlay stays on the `\begin` line as written, with what directly
  // follows it.
  if (is_token_of(children.front(), SyntaxKind::WORD) &&
      children.front().token().text().starts_with('<')) {
    const std::optional<std::size_t> end = overlay_end(children);
    if (!end) return std::nullopt;
    const std::span<const SyntaxElement> overlay = std::span(children).first(*end);
    const tree::TextRange range(overlay.front().text_range().start(),
                                overlay.back().text_range().end());
    if (overlaps_region(context.off_regions, range) ||
        overlaps_region(context.expl3_regions, range)) {
      return std::nullopt;
    }
    return finish_begin_options(Ir::verbatim_owned(source_text(overlay)), children, *end,
                                children.front(), context);
  }
  if (!is_token_of(children.front(), SyntaxKind::L_BRACKET)) return std::nullopt;
  // The closing bracket of the list; brackets nested as loose tokens are counted.
  std::size_t depth = 0;
  std::size_t close = children.size();
  bool commented = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const SyntaxElement& child = children[i];
    if (!child.is_token()) continue;
    const SyntaxKind kind = kind_of(child);
    if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) return std::nullopt;
    commented = commented || kind == SyntaxKind::COMMENT;
    if (kind == SyntaxKind::L_BRACKET) ++depth;
    if (kind == SyntaxKind::R_BRACKET && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == children.size()) return std::nullopt;
  const std::span<const SyntaxElement> list = std::span(children).first(close + 1);
  // Outside statement bodies the list is written as its text.
  const std::string text = keyval ? std::string() : source_text(list);
  if (!keyval && !without_comments(list, text)) return std::nullopt;
  const tree::TextRange list_range(list.front().text_range().start(),
                                   list.back().text_range().end());
  if (overlaps_region(context.off_regions, list_range) ||
      overlaps_region(context.expl3_regions, list_range)) {
    return std::nullopt;
  }
  std::optional<ListParts> parts =
      commented || preserve || !keyval
          ? std::nullopt
          : split_list_elements(list, SyntaxKind::L_BRACKET, SyntaxKind::R_BRACKET, context, true);
  // Even a single key may go on a line of its own between the brackets, where the `\begin`
  // line is too long for it.
  if (parts && parts->breaks == 0) parts->breaks = 1;
  // A list that holds comments (or a construct that must break), and any list under the
  // preserve wrap mode, keeps its lines as written: only the indentation is laid out.
  Ir layout = parts                ? list_layout(std::move(*parts), run_has_newline(list, 1, false),
                                                 close > 0 && run_has_newline(list, close - 1, true), true)
              : keyval || preserve ? Ir::concat(block_elements(list, context))
                                   : words_as_written(text);
  return finish_begin_options(std::move(layout), children, close + 1, list.front(), context);
}

void erase_begin_options(std::vector<tree::SyntaxElement>& elements, const FormatContext& context) {
  if (!context.skip_options) return;
  const tree::TextRange skip = *context.skip_options;
  std::erase_if(elements, [skip](const tree::SyntaxElement& element) {
    const tree::TextRange range = element.text_range();
    return skip.start() <= range.start() && range.end() <= skip.end();
  });
}

} // namespace quorvel::formatter::core
