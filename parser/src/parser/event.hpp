#pragma once

#include "syntax/latex/kind.hpp"

#include <cstdint>
#include <string>

namespace quorvel::parser {

// One grammar event; the tree builder replays them over the token list.
struct Event {
  enum class Tag : std::uint16_t { StartNode = 0, Token = 1, TokenSlice = 2, FinishNode = 3 };
  Tag tag;
  syntax::SyntaxKind kind = syntax::SyntaxKind::ERROR; // start node only
  std::uint32_t token = 0;                             // token and token slice
  std::uint32_t start = 0;                             // token slice: byte range inside the token
  std::uint32_t end = 0;

  static Event start_node(syntax::SyntaxKind kind) { return {Tag::StartNode, kind, 0, 0, 0}; }
  static Event token_event(std::uint32_t index) {
    return {Tag::Token, syntax::SyntaxKind::ERROR, index, 0, 0};
  }
  static Event slice(std::uint32_t index, std::uint32_t start, std::uint32_t end) {
    return {Tag::TokenSlice, syntax::SyntaxKind::ERROR, index, start, end};
  }
  static Event finish_node() { return {Tag::FinishNode, syntax::SyntaxKind::ERROR, 0, 0, 0}; }
};

// A grammar error: its message and the half-open byte range it covers.
struct ParseError {
  std::string message;
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  friend bool operator==(const ParseError&, const ParseError&) = default;
};

} // namespace quorvel::parser
