#pragma once

#include "semantic/define/definition_kind.hpp"
#include "semantic/define/definition_sites.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// Visits the COMMAND nodes whose name is a definition command's, in document order, like a
// preorder walk that asks every COMMAND node for its name, but without walking the tree: it
// reads the text for the places where such a name can stand and goes down the tree to each
// of them, so a document costs one pass over its text and a short descent per definition.
//
//   DefinitionFinder find(root, text);
//   while (find.next()) use(find.kind(), find.node());
class DefinitionFinder {
public:
  // `text` is the text of `root` (exactly).
  DefinitionFinder(tree::SyntaxNode root, std::string_view text);
  // The same with the sites of that text found beforehand (find_definition_sites).
  DefinitionFinder(tree::SyntaxNode root, DefinitionSites sites);

  bool next();
  DefinitionKind kind() const { return kind_; }
  const tree::SyntaxNode& node();
  bool may_change_catcodes() const { return sites_.may_change_catcodes; }

private:
  struct Frame {
    const tree::GreenNode* green;
    std::uint32_t start;
    std::uint32_t index_in_parent;
  };
  // Goes down to the token that starts at the offset; true when it is the first control word
  // of a COMMAND node that names a definition command (the COMMAND is then the top frame).
  bool descend_to(std::uint32_t offset);

  DefinitionSites sites_;
  std::size_t next_site_ = 0;
  std::vector<Frame> frames_;
  std::vector<tree::SyntaxNode> cursors_; // of the first frames, made on demand
  DefinitionKind kind_ = DefinitionKind::LatexCommand;
};

} // namespace quorvel::semantic::define
