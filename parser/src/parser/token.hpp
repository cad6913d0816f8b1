#pragma once

#include "syntax/latex/kind.hpp"

#include <cstdint>
#include <string_view>

namespace quorvel::parser {

// One lexer token: its kind and its exact source text. The token refers into the text it was
// lexed from, which must outlive it, instead of holding a copy: a large source has a token for
// every four or five bytes, all alive until the tree is built, and the tree builder copies each
// text once, into the tree.
class Token {
public:
  Token() = default;
  Token(std::string_view text, syntax::SyntaxKind kind_in)
      : kind(kind_in), size_(static_cast<std::uint32_t>(text.size())), data_(text.data()) {}

  std::string_view text() const { return {data_, size_}; }

  friend bool operator==(const Token& a, const Token& b) {
    return a.kind == b.kind && a.text() == b.text();
  }

  syntax::SyntaxKind kind = syntax::SyntaxKind::ERROR;

private:
  std::uint32_t size_ = 0; // a token never exceeds a tree's 32-bit text size
  const char* data_ = nullptr;
};
static_assert(sizeof(Token) == 16);

} // namespace quorvel::parser
