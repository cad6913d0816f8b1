#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/grammar/parser.hpp"
#include "parser/grammar/prescan.hpp"
#include "parser/token.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Token lists and grammar states for the grammar's unit tests, built without the real lexer so
// that each test shows exactly the tokens it is about.
namespace quorvel::parser::grammar::testing {

// A small tokenizer with the lexer's token shapes: `\name` (letters, `@`, `_`, `:`) is a
// CONTROL_WORD, `\` and one other character a CONTROL_SYMBOL, `%...` a COMMENT up to the line
// break, runs of blanks WHITESPACE, each `\n` a NEWLINE, single characters for the special
// tokens and runs of anything else a WORD. With `dtx`, a `%` that opens a line is a DOC_MARGIN
// and `%<...>` there a GUARD.
inline std::vector<Token> tokenize(std::string_view text, bool dtx = false) {
  using K = syntax::SyntaxKind;
  std::vector<Token> out;
  auto push = [&out](K kind, std::string_view t) { out.push_back({t, kind}); };
  auto is_name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '_' || c == ':';
  };
  auto special = [](char c) -> std::optional<K> {
    switch (c) {
    case '{':
      return K::L_BRACE;
    case '}':
      return K::R_BRACE;
    case '[':
      return K::L_BRACKET;
    case ']':
      return K::R_BRACKET;
    case '$':
      return K::DOLLAR;
    case '&':
      return K::AMPERSAND;
    case '#':
      return K::HASH;
    case '^':
      return K::CARET;
    case '_':
      return K::UNDERSCORE;
    case '~':
      return K::TILDE;
    default:
      return std::nullopt;
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool line_start = i == 0 || text[i - 1] == '\n';
    std::size_t j = i + 1;
    if (c == '\\') {
      while (j < text.size() && is_name_char(text[j]))
        ++j;
      if (j > i + 1) {
        push(K::CONTROL_WORD, text.substr(i, j - i));
      } else {
        j = std::min(text.size(), i + 2);
        push(K::CONTROL_SYMBOL, text.substr(i, j - i));
      }
    } else if (c == '%' && dtx && line_start && (out.empty() || out.back().kind == K::NEWLINE)) {
      if (j < text.size() && text[j] == '<') {
        while (j < text.size() && text[j - 1] != '>' && text[j] != '\n')
          ++j;
        push(K::GUARD, text.substr(i, j - i));
      } else {
        push(K::DOC_MARGIN, text.substr(i, 1));
      }
    } else if (c == '%') {
      while (j < text.size() && text[j] != '\n')
        ++j;
      push(K::COMMENT, text.substr(i, j - i));
    } else if (c == '\n') {
      push(K::NEWLINE, "\n");
    } else if (c == ' ' || c == '\t') {
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
        ++j;
      push(K::WHITESPACE, text.substr(i, j - i));
    } else if (auto kind = special(c)) {
      push(*kind, text.substr(i, 1));
    } else {
      while (j < text.size() && !special(text[j]) && text[j] != '\\' && text[j] != '%' &&
             text[j] != '\n' && text[j] != ' ' && text[j] != '\t') {
        ++j;
      }
      push(K::WORD, text.substr(i, j - i));
    }
    i = j;
  }
  return out;
}

// The index of the n-th token (from 0) whose text is `text`.
inline TokenIndex index_of(const std::vector<Token>& tokens, std::string_view text,
                           std::size_t nth = 0) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text() == text && nth-- == 0) return static_cast<TokenIndex>(i);
  }
  throw std::out_of_range("no such token: " + std::string(text));
}

// Tokens, declarations and a grammar state over them, kept together because the state refers
// to the other two.
struct State {
  std::vector<Token> tokens;
  declarations::ParseDeclarations declarations;
  std::unique_ptr<Parser> parser;

  Parser& p() { return *parser; }
  TokenIndex at(std::string_view text, std::size_t nth = 0) const {
    return index_of(tokens, text, nth);
  }
};

inline std::unique_ptr<State> make_state(std::string_view text, bool dtx = false,
                                         declarations::ParseDeclarations declarations = {}) {
  auto s = std::make_unique<State>();
  s->tokens = tokenize(text, dtx);
  s->declarations = std::move(declarations);
  s->parser =
      std::make_unique<Parser>(s->tokens, s->declarations, prescan(s->tokens, s->declarations));
  return s;
}

// Declarations with one opening and one closing shorthand for an environment.
inline declarations::ParseDeclarations shorthand_declarations(std::string_view open,
                                                              std::string_view close,
                                                              std::string_view environment) {
  declarations::ParseDeclarations d;
  d.begin_delimiters.emplace(tree::CompactString(open), tree::CompactString(environment));
  d.end_delimiters.emplace(tree::CompactString(close), tree::CompactString(environment));
  return d;
}

} // namespace quorvel::parser::grammar::testing
