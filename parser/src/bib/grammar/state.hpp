#pragma once

#include "bib/compact_parse.hpp"
#include "tree/green_builder.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::bib::grammar {

// The state of one parse: the tokens, the position, and the events (or the tree) and errors
// built so far, with the basic steps every production uses. The events go to `builder` when one
// is given, else into compact codes; the choice holds for the whole parse, so its branch costs
// next to nothing.
class Grammar {
public:
  Grammar(const TokenStream& tokens, tree::GreenBuilder* builder);

  // The whole file: white space, junk and entries until the end.
  void file();

  std::vector<std::uint8_t> take_codes() { return std::move(events_); }
  std::vector<ParseError> take_errors() { return std::move(errors_); }

private:
  // ---- basic steps (state.cpp)
  bool at_end() const { return pos_ >= tokens_.size(); }
  SyntaxKind current() const { return tokens_.kind(pos_); }
  bool at(SyntaxKind kind) const { return !at_end() && current() == kind; }
  bool at_word_or_number() const {
    return !at_end() && (current() == SyntaxKind::WORD || current() == SyntaxKind::NUMBER);
  }
  void start(SyntaxKind kind) {
    if (builder_) {
      builder_->start_node(to_raw(kind));
    } else {
      events_.push_back(static_cast<std::uint8_t>(kind));
    }
  }
  void finish_node() {
    if (builder_) {
      builder_->finish_node();
    } else {
      events_.push_back(kFinishCode);
    }
  }
  // Emits the current token and moves past it.
  void add() {
    if (builder_) {
      builder_->token(to_raw(tokens_.kind(pos_)), tokens_.token_text(pos_));
    } else {
      events_.push_back(kTokenCode);
    }
    ++pos_;
  }
  // `add` for the raw tokens of brace groups, quoted strings and @comment bodies: their longer
  // words are prose, which seldom repeats, so they are not interned.
  void add_raw() {
    if (builder_ && current() == SyntaxKind::WORD) {
      const std::string_view text = tokens_.token_text(pos_);
      if (text.size() > kMaxInternedProseWord) {
        builder_->unshared_token(to_raw(SyntaxKind::WORD), text);
        ++pos_;
        return;
      }
    }
    add();
  }
  // Short words ("and", "of", "The") repeat often enough to share.
  static constexpr std::size_t kMaxInternedProseWord = 4;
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

  const TokenStream& tokens_;
  tree::GreenBuilder* builder_;
  std::size_t pos_ = 0;
  std::vector<std::uint8_t> events_; // compact codes (token_stream.hpp)
  std::vector<ParseError> errors_;
};

} // namespace quorvel::bib::grammar
