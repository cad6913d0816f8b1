#include "latex/doc_predicates.hpp"

#include "latex/doc_index.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/node_predicates.hpp"
#include "latex/regions.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

// Walking back from `token` (inclusive) over WHITESPACE tokens: the first other token.
std::optional<SyntaxToken> skip_whitespace_back(std::optional<SyntaxToken> token) {
  while (token && kind_of(*token) == SyntaxKind::WHITESPACE)
    token = token->prev_token();
  return token;
}

bool is_margin_or_guard(SyntaxKind kind) {
  return kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD;
}

// The next sibling of `token` after the WHITESPACE tokens that follow it.
std::optional<SyntaxElement> next_sibling_after_whitespace(const SyntaxToken& token) {
  std::optional<SyntaxElement> next = token.next_sibling_or_token();
  while (next && is_token_of(*next, SyntaxKind::WHITESPACE))
    next = next->next_sibling_or_token();
  return next;
}

// The first child of `node` that is not a WHITESPACE or NEWLINE token.
std::optional<SyntaxElement> first_non_blank_child(const SyntaxNode& node) {
  for (std::uint32_t i = 0; i < node.child_count(); ++i) {
    SyntaxElement child = node.child_at(i);
    if (child.is_token() && is_trivia_run_kind(kind_of(child))) continue;
    return child;
  }
  return std::nullopt;
}

bool is_verbatim_name(const std::optional<std::string>& name) {
  return name && (*name == "verbatim" || *name == "verbatim*");
}

// Finds "\begin{verbatim" in a text that arrives in pieces. The pattern's first character
// occurs nowhere else in it, so after a mismatch a match can only start at that character.
class VerbatimBeginScan {
public:
  // True once the text fed so far holds the pattern.
  bool feed(std::string_view piece) {
    for (const char c : piece) {
      if (c == kPattern[matched_]) {
        if (++matched_ == kPattern.size()) return true;
      } else {
        matched_ = c == kPattern[0] ? 1 : 0;
      }
    }
    return false;
  }

private:
  static constexpr std::string_view kPattern = "\\begin{verbatim";
  std::size_t matched_ = 0;
};

} // namespace

bool begin_line_alone(const SyntaxNode& environment) {
  const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return false;
  const std::optional<SyntaxToken> last = begin->last_token();
  const std::optional<SyntaxToken> first = begin->first_token();
  if (!last || !first) return false;
  if (const std::optional<SyntaxToken> after = last->next_token()) {
    if (kind_of(*after) != SyntaxKind::NEWLINE) return false;
  }
  const std::optional<SyntaxToken> before = skip_whitespace_back(first->prev_token());
  return before && is_margin_or_guard(kind_of(*before));
}

bool is_macrocode(const SyntaxNode& node) {
  if (kind_of(node) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = environment_name(node);
  return name && (*name == "macrocode" || *name == "macrocode*");
}

bool is_macrocode_block(const SyntaxNode& node) {
  return is_macrocode(node) && begin_line_alone(node);
}

bool line_starts_with_margin(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  for (std::optional<SyntaxToken> token = token_before(node); token; token = token->prev_token()) {
    const SyntaxKind kind = kind_of(*token);
    if (is_margin_or_guard(kind)) return true;
    if (kind == SyntaxKind::NEWLINE) return false;
  }
  return false;
}

bool holds_margin_or_guard(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  return any_green_token(node.green(), [](const tree::GreenToken&, SyntaxKind kind) {
    return is_margin_or_guard(kind);
  });
}

bool is_indented_comment(const SyntaxToken& token) {
  if (kind_of(token) != SyntaxKind::COMMENT) return false;
  const std::optional<SyntaxToken> space = token.prev_token();
  if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return false;
  // The blanks start a line: the first one too, and one after a backslash that holds the line
  // break before them.
  const std::optional<SyntaxToken> line_break = space->prev_token();
  return !line_break || kind_of(*line_break) == SyntaxKind::NEWLINE ||
         ends_with_escaped_line_break(*line_break);
}

bool holds_indented_comment(const SyntaxNode& node) {
  for (const auto& event : node.preorder_with_tokens()) {
    if (event.is_enter() && event.item.is_token() && is_indented_comment(event.item.token())) {
      return true;
    }
  }
  return false;
}

bool is_line_start_comment(const SyntaxToken& token) {
  const SyntaxKind kind = kind_of(token);
  if (kind != SyntaxKind::COMMENT && kind != SyntaxKind::GUARD) return false;
  std::optional<SyntaxToken> before = token.prev_token();
  if (before && kind_of(*before) == SyntaxKind::WHITESPACE) before = before->prev_token();
  return before && kind_of(*before) == SyntaxKind::NEWLINE;
}

bool holds_line_start_comment(const SyntaxNode& node) {
  for (const auto& event : node.preorder_with_tokens()) {
    if (event.is_enter() && event.item.is_token() && is_line_start_comment(event.item.token())) {
      return true;
    }
  }
  return false;
}

bool is_guard_text(std::string_view text) {
  bool any = false;
  while (!text.empty()) {
    // A lone carriage return ends a line as a line feed does.
    std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() &&
        text[end + 1] == '\n') {
      ++end;
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    if (line.size() < 2 || line.substr(0, 2) != "%<") return false;
    any = true;
  }
  return any;
}

namespace {

// `is_guard_text` over a text that arrives in pieces, deciding each line as soon as its first two
// characters are known: the text is never built, and a line that is not a guard line ends the
// scan.
class GuardTextScan {
public:
  // False once the text cannot be guard text.
  bool feed(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size()) {
      if (guard_line_) {
        // The rest of a guard line does not matter: go to its end.
        const std::size_t end = piece.find_first_of("\r\n", i);
        if (end == std::string_view::npos) return true;
        end_line(piece[end]);
        i = end + 1;
        continue;
      }
      const char c = piece[i++];
      if (c == '\n' && after_cr_) {
        // The line feed of a CRLF: the carriage return ended the line.
        after_cr_ = false;
        continue;
      }
      if (c == '\n' || c == '\r') {
        // A line of one character is not empty.
        if (size_ == 1) return false;
        end_line(c);
        continue;
      }
      after_cr_ = false;
      if (size_ == 0) {
        first_ = c;
        size_ = 1;
      } else {
        // Two characters decide: the line begins with "%<", or it is not empty and does not.
        if (first_ != '%' || c != '<') return false;
        guard_line_ = true;
        any_ = true;
      }
    }
    return true;
  }

  // The answer once the whole text was fed (the last line has no line feed after it).
  bool finish() const { return guard_line_ || (size_ == 0 && any_); }

private:
  // Ends the current line at its line-end character (a lone carriage return ends one too).
  void end_line(char line_end) {
    size_ = 0;
    guard_line_ = false;
    after_cr_ = line_end == '\r';
  }

  std::size_t size_ = 0; // characters of the current line seen, up to one
  char first_ = 0;
  bool guard_line_ = false; // the current line begins with "%<"
  bool any_ = false;
  bool after_cr_ = false; // the last character was a carriage return that ended a line
};

} // namespace

bool is_guard_paragraph(const SyntaxNode& paragraph) {
  // The first line that is not empty must begin with "%": look at the first token that is not
  // a line break first. Then the text is read token by token until a line decides.
  GreenTokenWalk walk(paragraph);
  while (walk.next()) {
    if (walk.kind() == SyntaxKind::NEWLINE) continue;
    if (!walk.token().text().starts_with('%')) return false;
    break;
  }
  GreenTokenWalk text(paragraph);
  GuardTextScan scan;
  while (text.next()) {
    if (!scan.feed(text.token().text())) return false;
  }
  return scan.finish();
}

bool is_doc_paragraph(const SyntaxNode& paragraph) {
  for (std::uint32_t i = 0; i < paragraph.child_count(); ++i) {
    const SyntaxElement child = paragraph.child_at(i);
    if (!child.is_token() || is_trivia_run_kind(kind_of(child))) continue;
    if (kind_of(child) == SyntaxKind::DOC_MARGIN) return true;
    break;
  }
  const std::optional<SyntaxToken> before = skip_whitespace_back(token_before(paragraph));
  return before && kind_of(*before) == SyntaxKind::DOC_MARGIN;
}

bool is_doc_block_env(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  if (kind_of(node) != SyntaxKind::ENVIRONMENT || has_verbatim_body(node)) return false;
  if (is_macrocode(node)) return false;
  if (node.child_count() == 0) return false;

  // The `\begin` is on a margin line.
  const SyntaxElement first = node.child_at(0);
  if (!is_token_of(first, SyntaxKind::DOC_MARGIN)) {
    const std::optional<SyntaxToken> before = skip_whitespace_back(token_before(node));
    if (!before || kind_of(*before) != SyntaxKind::DOC_MARGIN) return false;
  }

  // Only spaces follow it on its last line.
  const std::optional<SyntaxToken> last = node.last_token();
  if (!last) return false;
  for (std::optional<SyntaxToken> after = last->next_token(); after; after = after->next_token()) {
    const SyntaxKind kind = kind_of(*after);
    if (kind == SyntaxKind::NEWLINE) break;
    if (kind != SyntaxKind::WHITESPACE) return false;
  }

  // Everything inside, in one walk over the green tree; the order of the checks does not
  // matter, since each of them can only fail the test.
  if (is_verbatim_name(environment_name(node))) return false;
  bool expect_margin = false; // the previous token was a NEWLINE
  VerbatimBeginScan verbatim_begin;
  GreenWalk walk(node);
  PathCursors cursors(node);
  while (walk.next()) {
    const SyntaxKind kind = walk.kind();
    if (walk.element().is_node()) {
      // A macrocode body is code, and its end is read only after a margin and four spaces:
      // laid out as documentation, its lines would take the block's margin and indentation.
      if (kind == SyntaxKind::ENVIRONMENT) {
        const SyntaxNode inner = cursors.at(walk.path());
        if (is_verbatim_name(environment_name(inner)) || is_macrocode(inner)) return false;
      }
      if (kind == SyntaxKind::BEGIN &&
          any_green_token(*walk.element().as_node(), [](const tree::GreenToken&, SyntaxKind k) {
            return k == SyntaxKind::NEWLINE;
          })) {
        return false;
      }
      continue;
    }
    if (expect_margin && kind != SyntaxKind::DOC_MARGIN) return false;
    expect_margin = false;
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::GUARD ||
        kind == SyntaxKind::VERBATIM_BODY) {
      return false;
    }
    const std::string_view text = walk.element().as_token()->text();
    if (kind == SyntaxKind::NEWLINE) {
      expect_margin = true;
    } else if (holds_line_break(text)) {
      // A line break the block could not put its margin after.
      return false;
    }
    if (verbatim_begin.feed(text)) return false;
  }
  return !expect_margin; // a NEWLINE ends the environment
}

namespace {

// `margin_absorbed_by_next`, with the environment test given as `doc_block`.
template <class DocBlock>
bool margin_absorbed_by_next_with(const SyntaxToken& token, bool margins_absorbed,
                                  DocBlock&& doc_block) {
  if (kind_of(token) != SyntaxKind::DOC_MARGIN || margins_absorbed) return false;
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  if (!next || !next->is_node()) return false;
  const SyntaxNode& node = next->node();
  if (doc_block(node)) return true;
  if (kind_of(node) != SyntaxKind::PARAGRAPH) return false;
  const std::optional<SyntaxElement> first = first_non_blank_child(node);
  return first && first->is_node() && doc_block(first->node());
}

} // namespace

bool margin_absorbed_by_next(const SyntaxToken& token, bool margins_absorbed, bool dtx) {
  return margin_absorbed_by_next_with(token, margins_absorbed, [dtx](const SyntaxNode& node) {
    return is_doc_block_env(node, false, dtx);
  });
}

bool line_starts_with_margin(const SyntaxNode& node, const FormatContext& context) {
  if (!context.dtx || context.margins_absorbed) return false;
  if (context.doc_index) {
    if (const std::optional<bool> known = context.doc_index->line_starts_with_margin(node)) {
      return *known;
    }
  }
  return line_starts_with_margin(node, false, true);
}

bool holds_margin_or_guard(const SyntaxNode& node, const FormatContext& context) {
  if (!context.dtx || context.margins_absorbed) return false;
  if (context.doc_index) {
    if (const std::optional<bool> known = context.doc_index->holds_margin_or_guard(node)) {
      return *known;
    }
  }
  return holds_margin_or_guard(node, false, true);
}

bool holds_guard(const SyntaxNode& node, const FormatContext& context) {
  if (context.doc_index) {
    if (const std::optional<bool> known = context.doc_index->holds_guard(node)) return *known;
  }
  return any_green_token(node.green(), [](const tree::GreenToken&, SyntaxKind kind) {
    return kind == SyntaxKind::GUARD;
  });
}

bool holds_indented_comment(const SyntaxNode& node, const FormatContext& context) {
  if (context.doc_index) {
    if (const std::optional<bool> known = context.doc_index->holds_indented_comment(node)) {
      return *known;
    }
  }
  return holds_indented_comment(node);
}

bool inside_macrocode(const SyntaxNode& node, const FormatContext& context) {
  if (context.doc_index) {
    if (const std::optional<bool> known = context.doc_index->inside_macrocode(node)) {
      return *known;
    }
  }
  for (const SyntaxNode& ancestor : node.ancestors()) {
    if (is_macrocode(ancestor)) return true;
  }
  return false;
}

bool is_doc_block_env(const SyntaxNode& node, bool margins_absorbed, const FormatContext& context) {
  if (!context.dtx || margins_absorbed || kind_of(node) != SyntaxKind::ENVIRONMENT) return false;
  if (!context.doc_index) return is_doc_block_env(node, false, true);
  ReflowMemo& memo = context.doc_index->doc_block_memo();
  const NodeKey key = NodeKey::of(node);
  if (const auto it = memo.find(key); it != memo.end()) return it->second;
  const bool answer = is_doc_block_env(node, false, true);
  memo.emplace(key, answer);
  return answer;
}

bool margin_before_reflowed_paragraph(const SyntaxToken& token, const FormatContext& context) {
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  if (!next || !is_node_of(*next, SyntaxKind::PARAGRAPH)) return false;
  return is_doc_paragraph(next->node()) && nested_env_test(next->node(), context);
}

bool margin_dropped_for_block(const SyntaxToken& token, const FormatContext& context) {
  const auto doc_block = [&context](const SyntaxNode& node) {
    return is_doc_block_env(node, false, context);
  };
  if (!margin_absorbed_by_next_with(token, context.margins_absorbed, doc_block)) return false;
  // The node that writes the margin: the environment, or the paragraph that starts with it.
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  const TextRange range = next->text_range();
  if (within_region(context.off_regions, range)) return false;
  if (context.depth + 2 >= kMaxLayoutDepth) return false;
  if (context.mode.tag == FormatMode::Tag::Range &&
      !(context.mode.start < range.end() && range.start() < context.mode.end)) {
    return false;
  }
  return true;
}

} // namespace quorvel::formatter::core
