/*
 * Drives one grammar pass to either of two outputs and holds the shared steps for errors and
 * trivia. parse_into_tree gives the grammar a builder, which receives nodes and tokens directly;
 * parse_stream gives none and collects byte codes. The token-list parse joins the token texts into
 * a stream, runs parse_stream, then expands the codes into events.
 */
#include "bib/grammar/state.hpp"

#include "tree/text_size.hpp"

namespace quorvel::bib::grammar {

Grammar::Grammar(const TokenStream& tokens, tree::GreenBuilder* builder)
    : tokens_(tokens), builder_(builder) {
  // Every token is one event, and most sit inside a node or two.
  if (!builder_) events_.reserve(tokens.size() + tokens.size() / 2 + 16);
}

void Grammar::error(std::string_view message) {
  const std::uint32_t start = tokens_.start(at_end() ? tokens_.size() : pos_);
  // A token ends where the next one starts, so for the last token this reads the start at index
  // size(), which the stream must hold as well.
  const std::uint32_t end = at_end() ? start : tokens_.start(pos_ + 1);
  errors_.push_back(ParseError{std::string(message), start, end});
}

void Grammar::trivia() {
  while (!at_end()) {
    while (at(SyntaxKind::WHITESPACE) || at(SyntaxKind::NEWLINE))
      add();
    if (!at(SyntaxKind::PERCENT)) return;
    start(SyntaxKind::COMMENT);
    // The line break stays outside the COMMENT node; the next round of the outer loop adds it as a
    // plain token.
    while (!at_end() && current() != SyntaxKind::NEWLINE)
      add();
    finish_node();
  }
}

// Skips just what trivia() would consume, which lets value() look for a `#` before it takes the
// trivia into the VALUE node.
std::size_t Grammar::past_trivia(std::size_t from) const {
  std::size_t i = from;
  while (i < tokens_.size()) {
    const SyntaxKind kind = tokens_.kind(i);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) {
      ++i;
    } else if (kind == SyntaxKind::PERCENT) {
      while (i < tokens_.size() && tokens_.kind(i) != SyntaxKind::NEWLINE)
        ++i;
    } else {
      break;
    }
  }
  return i;
}

CompactOutput parse_stream(const TokenStream& tokens) {
  Grammar grammar(tokens, nullptr);
  grammar.file();
  return {grammar.take_codes(), grammar.take_errors()};
}

Parse parse_into_tree(const TokenStream& tokens) {
  tree::GreenBuilder builder(tokens.size());
  builder.start_node(to_raw(SyntaxKind::ROOT));
  Grammar grammar(tokens, &builder);
  grammar.file();
  builder.finish_node();
  return Parse{grammar.take_errors(), builder.finish()};
}

GrammarOutput parse(const std::vector<Token>& tokens) {
  std::string text;
  for (const Token& token : tokens)
    text += token.text.view();
  TokenStream stream(text, tokens.size());
  std::uint32_t start = 0;
  for (const Token& token : tokens) {
    stream.push(token.kind, start);
    start += static_cast<std::uint32_t>(token.text.size());
  }
  stream.close();
  CompactOutput compact = parse_stream(stream);
  GrammarOutput output{{}, std::move(compact.errors)};
  output.events.reserve(compact.codes.size());
  std::uint32_t next_token = 0;
  // Token codes carry no index: the n-th one stands for the n-th token, because add() moves one
  // token forward per code. A code other than the two special ones is a node's kind.
  for (const std::uint8_t code : compact.codes) {
    if (code == kTokenCode) {
      output.events.push_back(Event::token_event(next_token++));
    } else if (code == kFinishCode) {
      output.events.push_back(Event::finish_node());
    } else {
      output.events.push_back(Event::start_node(static_cast<SyntaxKind>(code)));
    }
  }
  return output;
}

} // namespace quorvel::bib::grammar
