#include "bib/grammar/state.hpp"

#include "tree/text_size.hpp"

namespace quorvel::bib::grammar {

Grammar::Grammar(const std::vector<Token>& tokens) : tokens_(tokens) {
  offsets_.reserve(tokens.size() + 1);
  tree::TextSize offset = 0;
  for (const Token& token : tokens) {
    offsets_.push_back(offset);
    offset = tree::checked_add(offset, tree::to_text_size(token.text.size()));
  }
  offsets_.push_back(offset);
  // Every token is one event, and most sit inside a node or two.
  events_.reserve(tokens.size() + tokens.size() / 2 + 16);
}

void Grammar::error(std::string_view message) {
  const std::uint32_t start = offsets_[at_end() ? tokens_.size() : pos_];
  const std::uint32_t end = at_end() ? start : offsets_[pos_ + 1];
  errors_.push_back(ParseError{std::string(message), start, end});
}

void Grammar::trivia() {
  while (!at_end()) {
    while (at(SyntaxKind::WHITESPACE) || at(SyntaxKind::NEWLINE))
      add();
    if (!at(SyntaxKind::PERCENT)) return;
    start(SyntaxKind::COMMENT);
    while (!at_end() && current() != SyntaxKind::NEWLINE)
      add();
    finish_node();
  }
}

std::size_t Grammar::past_trivia(std::size_t from) const {
  std::size_t i = from;
  while (i < tokens_.size()) {
    const SyntaxKind kind = tokens_[i].kind;
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) {
      ++i;
    } else if (kind == SyntaxKind::PERCENT) {
      while (i < tokens_.size() && tokens_[i].kind != SyntaxKind::NEWLINE)
        ++i;
    } else {
      break;
    }
  }
  return i;
}

GrammarOutput parse(const std::vector<Token>& tokens) {
  Grammar grammar(tokens);
  grammar.file();
  return grammar.finish();
}

} // namespace quorvel::bib::grammar
