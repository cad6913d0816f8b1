#pragma once

// A text dump of a layout document, one node per line, for tests and debugging.

#include "layout/ir.hpp"

#include <string>
#include <string_view>

namespace quorvel::formatter {

// The variant's name as written in `Ir::Tag`.
std::string_view tag_name(Ir::Tag tag);

// The document as an indented outline: every node on a line of its own, its children below it
// two columns further in. Texts are quoted and escaped as fmt's debug form writes them (`\"`,
// `\\`, `\n`, `\r`, `\t`, and `\x..` for other control characters); a node's settings follow
// its name:
//
//   Group should_break
//     Concat
//       Text "a"
//       Line
//       IndentBy 4
//         Text "b"
//
// Shared subtrees are written at every place they occur. Walks without recursion, so any depth
// is fine.
std::string dump(const Ir& root);

} // namespace quorvel::formatter
