#pragma once

#include "syntax/latex/kind.hpp"

#include <cstdint>
#include <string>

namespace quorvel::parser {

// One grammar event; the tree builder replays them over the token list. Eight bytes: a large
// source has more events than bytes / 2, and they are all alive until the tree is built.
struct Event {
  enum class Tag : std::uint16_t { StartNode = 0, Token = 1, TokenSlice = 2, FinishNode = 3 };
  Tag tag;
  syntax::SyntaxKind kind = syntax::SyntaxKind::ERROR; // start node only
  std::uint32_t token = 0; // token: its index; token slice: the index of its `TokenSlice`

  static Event start_node(syntax::SyntaxKind kind) { return {Tag::StartNode, kind, 0}; }
  static Event token_event(std::uint32_t index) {
    return {Tag::Token, syntax::SyntaxKind::ERROR, index};
  }
  static Event slice(std::uint32_t slice_index) {
    return {Tag::TokenSlice, syntax::SyntaxKind::ERROR, slice_index};
  }
  static Event finish_node() { return {Tag::FinishNode, syntax::SyntaxKind::ERROR, 0}; }

  // The grammar reserves a start event where a node may begin before it knows whether it does;
  // one left unfilled has the sentinel kind (no node has it) and opens nothing. Those stay in
  // the list: the tree builder passes over them, which costs less than a pass to take them out.
  static constexpr syntax::SyntaxKind kPlaceholderKind = syntax::SyntaxKind::LAST_;
  bool is_placeholder() const { return tag == Tag::StartNode && kind == kPlaceholderKind; }
};
static_assert(sizeof(Event) == 8);

// A word token taken in pieces: the byte range [start, end) of token `token`. Rare (words split
// around math scripts), so kept beside the events rather than widening every event.
struct TokenSlice {
  std::uint32_t token = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// A grammar error: its message and the half-open byte range it covers.
struct ParseError {
  std::string message;
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  friend bool operator==(const ParseError&, const ParseError&) = default;
};

} // namespace quorvel::parser
