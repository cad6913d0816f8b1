#pragma once

// Where a flow takes its elements from: the children of one node, or a list of elements. Both
// are read by index, so that a flow can look one element ahead without taking it.

#include "tree/cursor.hpp"

#include <cstddef>
#include <span>

namespace quorvel::formatter::core {

// The children (nodes and tokens) of one node.
class ChildSource {
public:
  explicit ChildSource(const tree::SyntaxNode& parent) : parent_(parent) {}
  std::size_t size() const { return parent_.child_count(); }
  tree::SyntaxElement at(std::size_t index) const {
    return parent_.child_at(static_cast<std::uint32_t>(index));
  }

private:
  const tree::SyntaxNode& parent_;
};

// A borrowed list of elements.
class SpanSource {
public:
  explicit SpanSource(std::span<const tree::SyntaxElement> items) : items_(items) {}
  std::size_t size() const { return items_.size(); }
  const tree::SyntaxElement& at(std::size_t index) const { return items_[index]; }

private:
  std::span<const tree::SyntaxElement> items_;
};

} // namespace quorvel::formatter::core
