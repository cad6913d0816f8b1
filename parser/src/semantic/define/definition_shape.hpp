#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>

// Reading the parts of a definition from the shape of the tree around its definition command.
namespace quorvel::semantic::define {

// The first following sibling of a node, COMMENT, WHITESPACE and NEWLINE tokens passed over,
// when that is a COMMAND node; else nothing.
std::optional<tree::SyntaxNode> next_command_sibling(const tree::SyntaxNode& node);

// The command that a \newcommand-like or \NewDocumentCommand-like definition defines.
struct DefinedName {
  tree::CompactString name;
  // The node that holds the rest of the definition: the definition command itself in the
  // braced form (\newcommand{\foo}...), the defined command in the unbraced one
  // (\newcommand\foo...).
  tree::SyntaxNode holder;
  bool braced = false;
};
std::optional<DefinedName> defined_name(const tree::SyntaxNode& definition);

// The command that a \def-like definition defines, with its parameter count and body.
struct TexMacro {
  tree::CompactString name;
  tree::SyntaxNode defined; // the defined command's node
  std::uint8_t parameters = 0;
  std::optional<tree::SyntaxNode> body;
};
std::optional<TexMacro> tex_macro(const tree::SyntaxNode& definition);

// When an argument-less definition's body holds nothing but \begin{env} or \end{env}: the
// environment name and whether it is \end.
struct DelimiterBody {
  std::string environment;
  bool closes = false;
};
std::optional<DelimiterBody> delimiter_body(const tree::SyntaxNode& body);

} // namespace quorvel::semantic::define
