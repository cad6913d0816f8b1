#pragma once

#include "tree/cursor.hpp"

#include <cstddef>
#include <string>

namespace quorvel::commands {

// Appends the listing of `node` and everything below it to `out`: one line per node,
// `KIND@start..end`, and one per token with its quoted text after a space; each level of
// nesting indents by two spaces, starting from `depth`. Walks without recursion, so any depth
// is printed (its indentation simply grows).
void print_tree(const tree::SyntaxNode& node, std::size_t depth, std::string& out);

} // namespace quorvel::commands
