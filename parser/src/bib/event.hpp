#pragma once

#include "syntax/bibtex/kind.hpp"

#include <cstdint>

namespace quorvel::bib {

// One step of the grammar's output, replayed by the tree builder over the token list.
struct Event {
  enum class Tag : std::uint8_t { StartNode = 0, Token = 1, FinishNode = 2 };
  Tag tag;
  SyntaxKind kind = SyntaxKind::ERROR; // start node only
  std::uint32_t token = 0;             // token only: its index in the token list

  static Event start_node(SyntaxKind kind) { return {Tag::StartNode, kind, 0}; }
  static Event token_event(std::uint32_t index) { return {Tag::Token, SyntaxKind::ERROR, index}; }
  static Event finish_node() { return {Tag::FinishNode, SyntaxKind::ERROR, 0}; }

  friend bool operator==(const Event&, const Event&) = default;
};

} // namespace quorvel::bib
