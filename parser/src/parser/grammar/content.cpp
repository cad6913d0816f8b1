#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

// The content loop: items grouped into paragraphs, comment blocks attached to the command or
// environment below them, and statements of statement bodies.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

// An `\end` in expl3 code whose name is not the open environment's. Code reads `\begin` as a
// command (its `\end` may lie in another function), so such an `\end` is a command too; only
// the open environment's own `\end` closes it from inside code.
bool is_code_end_of_other(Parser& p, TokenIndex index) {
  if (p.environment_stack.empty() || !is_expl3_position(p, index)) return false;
  return !braced_name_is(p, index, p.environment_stack.back());
}

// Whether the loop of `mode` stops before the cursor.
bool content_stops(Parser& p, ContentMode mode) {
  switch (mode) {
  case ContentMode::Body:
    if (p.body_limit && p.pos >= *p.body_limit) return true;
    if (at_end(p) && !is_plain_end(p, p.pos) && !in_def_parameters(p, p.pos) &&
        !is_code_end_of_other(p, p.pos)) {
      return true;
    }
    return at_shorthand_close(p, p.pos);
  case ContentMode::Region:
    return p.region_limit && p.pos >= *p.region_limit;
  case ContentMode::Root:
    return false;
  }
  return false;
}

// Whether the item at `index` opens an environment, which in a statement body stands outside
// every statement.
bool is_environment_item(Parser& p, TokenIndex index) {
  if (is_expl3_position(p, index) || in_def_parameters(p, index)) return false;
  if (is_control_word(p, index, "\\begin") && has_name_group(p, index)) {
    return !begin_cut_by_group(p, index);
  }
  if (p.pre.opening_shorthands.count(index) != 0) return match_shorthand(p, index).has_value();
  return false;
}

// One paragraph: the items up to a blank line or the end of the content.
class Paragraph {
public:
  Paragraph(Parser& p, ContentMode mode) : p_(p), mode_(mode) {}

  void run() {
    const TokenIndex start = p_.pos;
    const std::size_t marker = open_placeholder(p_);
    while (!p_.at_eof() && !content_stops(p_, mode_)) {
      if (syntax::is_trivia(p_.kind_at(p_.pos))) {
        if (content_ends(p_, mode_)) break;
        if (auto lead = trivia::leading_comment_run(p_, p_.pos)) {
          documented_item(*lead);
          continue;
        }
        // No blank line and no comment block in this run (nor in any later part of it): its
        // tokens belong to the paragraph as they stand.
        bump_to(p_, trivia_run(p_, p_.pos).end);
        continue;
      }
      item();
    }
    // An empty paragraph, or a single block-level item, gets no node.
    if (p_.pos == start || (items_ == 1 && first_is_block_)) return;
    wrap_from(p_, marker, SyntaxKind::PARAGRAPH);
    p_.finish_node();
  }

private:
  void count_item(bool block) {
    if (++items_ == 1) first_is_block_ = block;
  }

  // Statement bookkeeping before an item; returns whether the item may end a statement.
  [[gnu::noinline]] bool before_statement_item(TokenIndex index) {
    if (!p_.statement_mode) return false;
    if (is_environment_item(p_, index)) {
      statement_pending_ = false; // dropped, not wrapped
      return false;
    }
    if (!statement_pending_) {
      statement_marker_ = open_placeholder(p_);
      statement_pending_ = true;
    }
    return true;
  }

  [[gnu::noinline]] void end_statement_if(bool ends) {
    if (!ends || !statement_pending_) return;
    wrap_from(p_, statement_marker_, SyntaxKind::STATEMENT);
    p_.finish_node();
    statement_pending_ = false;
  }

  // A block of whole-line comments and the command or environment below it: the comments
  // become a DOC_COMMENT node, the first child of the item's node.
  [[gnu::noinline]] void documented_item(const trivia::LeadingComments& lead) {
    const bool block = is_block_item(p_, lead.control_word);
    before_statement_item(lead.control_word); // decided at the control word
    bump_to(p_, lead.first_comment);
    const std::size_t holder = open_placeholder(p_);
    p_.start_node(SyntaxKind::DOC_COMMENT);
    bump_to(p_, lead.control_word);
    p_.finish_node();
    const std::size_t item_start = p_.events.size();
    content_item(p_);
    // Move the item's start event before the DOC_COMMENT.
    if (item_start < p_.events.size() && p_.events[item_start].tag == Event::Tag::StartNode &&
        !p_.events[item_start].is_placeholder()) {
      wrap_from(p_, holder, p_.events[item_start].kind);
      turn_into_placeholder(p_.events[item_start]);
    }
    count_item(block);
  }

  void item() {
    const TokenIndex index = p_.pos;
    const bool block = is_block_item(p_, index);
    const bool may_end_statement = p_.statement_mode && before_statement_item(index);
    content_item(p_);
    if (may_end_statement) end_statement_if(ends_statement(index));
    count_item(block);
  }

  // A word with a `;` ends a statement.
  [[gnu::noinline]] bool ends_statement(TokenIndex index) const {
    return p_.kind_at(index) == SyntaxKind::WORD &&
           p_.text_at(index).find(';') != std::string_view::npos;
  }

  Parser& p_;
  ContentMode mode_;
  std::uint32_t items_ = 0;
  bool first_is_block_ = false;
  bool statement_pending_ = false;
  std::size_t statement_marker_ = 0;
};

} // namespace

bool content_ends(Parser& p, ContentMode mode) {
  const TriviaRun run = trivia_run(p, p.pos);
  if (run.blank_line) return true;
  const TokenIndex t = run.end;
  const bool at_end_of_tokens = t >= p.token_count();
  switch (mode) {
  case ContentMode::Region:
    return at_end_of_tokens || (p.region_limit && t >= *p.region_limit);
  case ContentMode::Body:
    if (at_end_of_tokens) return true;
    if (p.kind_at(t) != SyntaxKind::CONTROL_WORD) return false;
    return (is_end_at(p, t) && !in_def_parameters(p, t)) || (p.body_limit && t >= *p.body_limit) ||
           at_shorthand_close(p, t);
  case ContentMode::Root:
    return at_end_of_tokens;
  }
  return at_end_of_tokens;
}

void content(Parser& p, ContentMode mode) {
  while (!p.at_eof() && !content_stops(p, mode)) {
    const TokenIndex before = p.pos;
    if (syntax::is_trivia(p.kind_at(p.pos)) && content_ends(p, mode)) {
      // Trivia between paragraphs belong to the node that holds the content; a comment block
      // that documents the next item is left for that item's paragraph.
      const TokenIndex run_end = trivia_run(p, p.pos).end;
      TokenIndex upto = run_end;
      if (auto lead = trivia::leading_comment_run(p, p.pos)) upto = lead->first_comment;
      if (upto <= p.pos) upto = run_end; // never stand still
      bump_to(p, upto);
      continue;
    }
    Paragraph(p, mode).run();
    if (p.pos == before) p.bump(); // every round consumes a token (never happens, by design)
  }
}

} // namespace quorvel::parser::grammar
