#pragma once

#include "tree/cursor.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel::commands {

// Appends the listing of `node` and everything below it to `out`: one line per node,
// `KIND@start..end`, and one per token with its quoted text after a space; each level of
// nesting indents by two spaces, starting from `depth`. Walks without recursion, so any depth
// is printed (its indentation simply grows).
void print_tree(const tree::SyntaxNode& node, std::size_t depth, std::string& out);

// Takes one piece of a listing; false ends the listing early (the output failed).
using ListingWriter = std::function<bool(std::string_view piece)>;

// The same listing, handed to `write` in pieces of about `piece_size` bytes (whole lines), so
// that a listing of any size needs memory for one piece only. False when `write` ended it.
bool stream_tree(const tree::SyntaxNode& node, std::size_t depth, std::size_t piece_size,
                 const ListingWriter& write);

} // namespace quorvel::commands
