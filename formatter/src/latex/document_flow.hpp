#pragma once

// The layout of a whole document handed over one top-level layout at a time, so that a caller
// can print and free the layout of a large document piece by piece.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstddef>

namespace quorvel::formatter::core {

// Receives layouts one at a time, in document order.
class LayoutSink {
public:
  virtual void push_back(Ir item) = 0;

protected:
  ~LayoutSink() = default;
};

// `format_node` of the syntax tree's root, each top-level layout handed to `sink` as it is
// made (their concatenation is the root's layout). A root that is not laid out as a sequence of
// top-level elements (a range request) goes to `sink` as one layout.
void format_document(const tree::SyntaxNode& root, const FormatContext& context, LayoutSink& sink);

// `format_root` with each top-level layout handed to `sink` as it is made.
void format_root(const tree::SyntaxNode& root, const FormatContext& context, LayoutSink& sink);

// `block_elements` from the child at index `first` on, each layout handed to `sink` as it is
// made instead of gathered in a list.
void block_elements(const tree::SyntaxNode& parent, std::size_t first, const FormatContext& context,
                    LayoutSink& sink);

} // namespace quorvel::formatter::core
