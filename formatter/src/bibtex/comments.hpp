#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::bib::formatter {

// Where the `%` comments of one entry go when its fields are laid out, so that comments travel
// with their fields when those are reordered. A comment text runs from its `%` with trailing
// white space removed. Fields are identified by their start offsets.
struct CommentPlacement {
  // Comments on the line of a field, after it: written after the field's line.
  std::unordered_map<std::uint32_t, std::vector<std::string>> trailing;
  // Comments on lines of their own before a field, or inside it: written above the field.
  std::unordered_map<std::uint32_t, std::vector<std::string>> leading;
  // Comments after the last field on lines of their own: written before the closing delimiter.
  std::vector<std::string> loose;

  bool empty() const { return trailing.empty() && leading.empty() && loose.empty(); }
};

// Places every COMMENT node below the entry (also those inside fields and values); `fields` are
// the entry's FIELD children in source order.
CommentPlacement place_comments(const tree::SyntaxNode& entry,
                                const std::vector<tree::SyntaxNode>& fields);

} // namespace quorvel::bib::formatter
