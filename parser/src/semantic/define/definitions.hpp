#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <vector>

namespace quorvel::semantic::define {

enum class DefinitionTarget : std::uint8_t { Command = 0, Environment = 1 };

// One definition of a command or environment in a document, for going to a definition,
// finding references and renaming.
struct Definition {
  tree::CompactString name;   // without backslash
  tree::TextRange name_range; // a command's control word (backslash included), or an
                              // environment's trimmed name inside its braces
  tree::TextRange range;      // the definition command up to the end of what it defines
  DefinitionTarget target = DefinitionTarget::Command;

  friend bool operator==(const Definition&, const Definition&) = default;
};

// Every definition of the document in document order; a name defined twice occurs twice.
std::vector<Definition> collect_definitions(const tree::SyntaxNode& root);

} // namespace quorvel::semantic::define
