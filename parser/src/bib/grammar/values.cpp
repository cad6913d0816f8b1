#include "bib/grammar/messages.hpp"
#include "bib/grammar/state.hpp"

namespace quorvel::bib::grammar {

bool Grammar::field(SyntaxKind close) {
  start(SyntaxKind::FIELD);
  bool complete = false;
  if (at_word_or_number()) {
    start(SyntaxKind::FIELD_NAME);
    add();
    finish_node();
    trivia();
    if (at(SyntaxKind::EQ)) {
      add();
      trivia();
      value(close);
      complete = true;
    } else {
      error(messages::kExpectedEq);
    }
  } else {
    // The stray token becomes the field's only content, so that parsing moves on.
    error(messages::kExpectedFieldName);
    add();
  }
  finish_node();
  return complete;
}

// Value parts joined by `#`; the trivia after the last part stay outside the VALUE.
void Grammar::value(SyntaxKind close) {
  start(SyntaxKind::VALUE);
  for (;;) {
    value_part();
    const std::size_t next = past_trivia(pos_);
    if (next >= tokens_.size() || tokens_.kind(next) != SyntaxKind::HASH) break;
    trivia();
    add(); // the `#`
    trivia();
    if (at_end() || current() == close) break;
  }
  finish_node();
}

void Grammar::value_part() {
  if (at_end()) {
    error(messages::kExpectedValue);
    return;
  }
  switch (current()) {
  case SyntaxKind::WORD:
  case SyntaxKind::NUMBER:
    start(SyntaxKind::LITERAL);
    add();
    finish_node();
    break;
  case SyntaxKind::L_BRACE:
    brace_group();
    break;
  case SyntaxKind::QUOTE:
    quoted();
    break;
  default:
    error(messages::kExpectedValue);
    break;
  }
}

// `{...}` with nested groups, every other token raw. The nesting is counted, not recursed, so
// any depth parses in constant stack; each group still open at the end reports itself, as a
// recursive descent would.
void Grammar::brace_group() {
  start(SyntaxKind::BRACE_GROUP);
  add();
  std::size_t depth = 1;
  while (depth > 0) {
    if (at_end()) {
      error(messages::kUnterminatedBrace);
      finish_node();
      --depth;
      continue;
    }
    switch (current()) {
    case SyntaxKind::L_BRACE:
      start(SyntaxKind::BRACE_GROUP);
      add();
      ++depth;
      break;
    case SyntaxKind::R_BRACE:
      add();
      finish_node();
      --depth;
      break;
    default:
      add_raw();
      break;
    }
  }
}

// `"..."`: a `"` inside braces does not end it.
void Grammar::quoted() {
  start(SyntaxKind::QUOTED);
  add();
  for (;;) {
    if (at_end()) {
      error(messages::kUnterminatedQuote);
      break;
    }
    if (current() == SyntaxKind::L_BRACE) {
      brace_group();
    } else if (current() == SyntaxKind::QUOTE) {
      add();
      break;
    } else {
      add_raw();
    }
  }
  finish_node();
}

} // namespace quorvel::bib::grammar
