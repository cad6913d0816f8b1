#pragma once

#include "bib/parse.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::bib::grammar {

// The state of one parse: the tokens, the position, the token start offsets and the events and
// errors built so far, with the basic steps every production uses.
class Grammar {
public:
  explicit Grammar(const std::vector<Token>& tokens);

  // The whole file: white space, junk and entries until the end.
  void file();

  GrammarOutput finish() { return {std::move(events_), std::move(errors_)}; }

private:
  // ---- basic steps (state.cpp)
  bool at_end() const { return pos_ >= tokens_.size(); }
  SyntaxKind current() const { return tokens_[pos_].kind; }
  bool at(SyntaxKind kind) const { return !at_end() && current() == kind; }
  bool at_word_or_number() const {
    return !at_end() && (current() == SyntaxKind::WORD || current() == SyntaxKind::NUMBER);
  }
  void start(SyntaxKind kind) { events_.push_back(Event::start_node(kind)); }
  void finish_node() { events_.push_back(Event::finish_node()); }
  // Emits the current token and moves past it.
  void add() { events_.push_back(Event::token_event(static_cast<std::uint32_t>(pos_++))); }
  // An error at the current token, or at the end; nothing is consumed.
  void error(std::string_view message);
  // White space, line breaks and `%` comments (COMMENT nodes) at the current position.
  void trivia();
  // The index of the first token from `from` that is not white space, a line break or part of a
  // `%` comment; the token count when there is none. Emits nothing.
  std::size_t past_trivia(std::size_t from) const;

  // ---- entries (entries.cpp)
  SyntaxKind classify_entry() const;
  void entry();
  void comment_body(SyntaxKind close);
  void string_body(SyntaxKind close);
  void preamble_body(SyntaxKind close);
  void entry_body(SyntaxKind close);
  void close_entry(SyntaxKind close);

  // ---- fields and values (values.cpp)
  // Returns whether the field was complete (`name = value`).
  bool field(SyntaxKind close);
  void value(SyntaxKind close);
  void value_part();
  void brace_group();
  void quoted();

  const std::vector<Token>& tokens_;
  std::size_t pos_ = 0;
  std::vector<std::uint32_t> offsets_; // start of every token, then the text length
  std::vector<Event> events_;
  std::vector<ParseError> errors_;
};

} // namespace quorvel::bib::grammar
