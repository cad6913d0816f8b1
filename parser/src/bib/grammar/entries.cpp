#include "bib/grammar/messages.hpp"
#include "bib/grammar/state.hpp"

namespace quorvel::bib::grammar {

namespace {

// Whether `text` is `lower` with its ASCII letters in any case.
bool equals_ascii_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != lower[i]) return false;
  }
  return true;
}

} // namespace

void Grammar::file() {
  // Whether only blanks stand between the last line break (or the start) and the current token.
  bool line_start = true;
  for (;;) {
    while (at(SyntaxKind::WHITESPACE) || at(SyntaxKind::NEWLINE)) {
      if (current() == SyntaxKind::NEWLINE) line_start = true;
      add();
    }
    if (at_end()) return;
    if (current() != SyntaxKind::AT) {
      // Text between entries, `%` lines included, up to the next `@`. A line that starts with
      // `%` is a comment to biber and to editors: an entry written on it is commented out
      // (BibTeX itself would read an entry there that ends at its first `%` line, and go on).
      start(SyntaxKind::JUNK);
      bool comment_line = false;
      while (!at_end() && (comment_line || current() != SyntaxKind::AT)) {
        if (current() == SyntaxKind::NEWLINE) {
          comment_line = false;
          line_start = true;
        } else if (current() == SyntaxKind::PERCENT && line_start) {
          comment_line = true;
        } else if (current() != SyntaxKind::WHITESPACE) {
          line_start = false;
        }
        add();
      }
      finish_node();
      continue;
    }
    entry();
    line_start = false;
  }
}

// The kind of the entry whose `@` is the current token, from the word after it.
SyntaxKind Grammar::classify_entry() const {
  const std::size_t i = past_trivia(pos_ + 1);
  if (i >= tokens_.size() || tokens_.kind(i) != SyntaxKind::WORD) return SyntaxKind::ENTRY;
  const std::string_view word = tokens_.token_text(i);
  if (equals_ascii_lower(word, "string")) return SyntaxKind::STRING_ENTRY;
  if (equals_ascii_lower(word, "preamble")) return SyntaxKind::PREAMBLE_ENTRY;
  if (equals_ascii_lower(word, "comment")) return SyntaxKind::COMMENT_ENTRY;
  return SyntaxKind::ENTRY;
}

void Grammar::entry() {
  const SyntaxKind kind = classify_entry();
  start(kind);
  add(); // the `@`
  trivia();
  if (!at(SyntaxKind::WORD)) {
    error(messages::kExpectedEntryType);
    finish_node();
    return;
  }
  start(SyntaxKind::ENTRY_TYPE);
  add();
  finish_node();
  if (kind == SyntaxKind::COMMENT_ENTRY) {
    // `@comment` needs no delimiter: BibTeX skips what follows it up to the next `@`, which is
    // junk here too.
    const std::size_t next = past_trivia(pos_);
    if (next >= tokens_.size() ||
        (tokens_.kind(next) != SyntaxKind::L_BRACE && tokens_.kind(next) != SyntaxKind::L_PAREN)) {
      finish_node();
      return;
    }
  }
  trivia();
  SyntaxKind close;
  if (at(SyntaxKind::L_BRACE)) {
    close = SyntaxKind::R_BRACE;
  } else if (at(SyntaxKind::L_PAREN)) {
    close = SyntaxKind::R_PAREN;
  } else {
    error(messages::kExpectedOpening);
    finish_node();
    return;
  }
  add();
  switch (kind) {
  case SyntaxKind::COMMENT_ENTRY:
    comment_body(close);
    break;
  case SyntaxKind::STRING_ENTRY:
    string_body(close);
    break;
  case SyntaxKind::PREAMBLE_ENTRY:
    preamble_body(close);
    break;
  default:
    entry_body(close);
    break;
  }
  finish_node();
}

// Raw tokens up to the closing delimiter; braces nest, so a `}` inside them closes nothing.
void Grammar::comment_body(SyntaxKind close) {
  for (;;) {
    if (at_end()) {
      error(messages::kUnterminatedComment);
      return;
    }
    if (current() == close) {
      add();
      return;
    }
    if (current() == SyntaxKind::L_BRACE) {
      brace_group();
    } else {
      add_raw();
    }
  }
}

void Grammar::string_body(SyntaxKind close) {
  trivia();
  if (!at_end()) {
    if (at_word_or_number()) {
      field(close);
    } else if (current() != close) {
      error(messages::kExpectedStringField);
    }
  }
  trivia();
  close_entry(close);
}

void Grammar::preamble_body(SyntaxKind close) {
  trivia();
  if (!at_end() && current() != close) value(close);
  trivia();
  close_entry(close);
}

// The closing delimiter of an @string or @preamble; anything else stays for the main loop,
// which takes it as junk.
void Grammar::close_entry(SyntaxKind close) {
  if (at_end()) {
    error(messages::kUnterminatedEntry);
  } else if (current() == close) {
    add();
  } else {
    error(messages::kExpectedClosing);
  }
}

void Grammar::entry_body(SyntaxKind close) {
  trivia();
  if (at_word_or_number()) {
    std::size_t after = pos_ + 1;
    while (after < tokens_.size() &&
           (tokens_.kind(after) == SyntaxKind::WORD || tokens_.kind(after) == SyntaxKind::NUMBER))
      ++after;
    after = past_trivia(after);
    // A word followed by `=` is the first field's name: the entry has no key.
    if (after >= tokens_.size() || tokens_.kind(after) != SyntaxKind::EQ) {
      start(SyntaxKind::KEY);
      add();
      finish_node();
    }
  }
  bool previous_complete = false;
  for (;;) {
    trivia();
    if (at_end()) {
      error(messages::kUnterminatedEntry);
      return;
    }
    const SyntaxKind kind = current();
    if (kind == close) {
      add();
      return;
    }
    if (kind == SyntaxKind::COMMA) {
      add();
      previous_complete = false;
    } else if (kind == SyntaxKind::AT) {
      // A new entry starts here; this one ends without its closing delimiter.
      error(messages::kUnterminatedEntry);
      return;
    } else {
      if (previous_complete) error(messages::kExpectedComma);
      previous_complete = field(close);
    }
  }
}

} // namespace quorvel::bib::grammar
