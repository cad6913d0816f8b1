#pragma once

#include "semantic/define/definitions.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace quorvel::lsp {

// What a user definition defines: a command (0) or an environment (1).
using SymbolKind = semantic::define::DefinitionTarget;

// The command or environment under the cursor: its name (a command's without backslash), the
// bytes that spell it (a command's name after the backslash, an environment's name group) and
// its kind.
struct SymbolAtCursor {
  std::string name;
  tree::TextRange range;
  SymbolKind kind = SymbolKind::Command;

  friend bool operator==(const SymbolAtCursor&, const SymbolAtCursor&) = default;
};

// The symbol at a byte offset: the environment of a `\begin` or `\end` around the cursor
// (control word included), else the environment whose definition names it there, else the
// command whose control word the cursor is on.
std::optional<SymbolAtCursor> symbol_at(const tree::SyntaxNode& root, std::size_t offset,
                                        std::span<const semantic::define::Definition> definitions);

} // namespace quorvel::lsp
