#pragma once

#include "base/internal_error.hpp"
#include "tree/green.hpp"
#include "tree/green_slab.hpp"

#include <cstddef>
#include <cstdint>
#include <new>

namespace quorvel::tree::detail {

// Makes a node over `children`, taking each child's reference through `take`, in `slabs` when
// given and when the node fits one. In a header so that the tree builder, which makes every
// node of a parse, has it inline.
template <class Span, class Take>
GreenNodeRef make_node(RawKind kind, Span children, Take take, GreenSlabs* slabs) {
  const std::uint32_t count = static_cast<std::uint32_t>(children.size());
  if (children.size() != count) base::internal_error("too many children in one green node");
  const std::size_t bytes =
      sizeof(GreenNode) + std::size_t{count} * (sizeof(const GreenElement*) + sizeof(TextSize));
  void* raw = slabs ? slabs->allocate(bytes) : nullptr;
  const bool in_slab = raw != nullptr;
  if (!in_slab) raw = ::operator new(bytes);
  auto* ptrs = reinterpret_cast<const GreenElement**>(static_cast<char*>(raw) + sizeof(GreenNode));
  auto* offs = reinterpret_cast<TextSize*>(reinterpret_cast<char*>(ptrs + count));
  // Summed wide and checked once: when the total fits, so does every offset before it.
  std::uint64_t len = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const GreenElement* c = take(children[i]);
    ptrs[i] = c;
    offs[i] = static_cast<TextSize>(len);
    len += c->text_len();
  }
  if (len > kMaxTextSize) base::internal_error("text size overflow");
  return GreenNode::adopt_raw(raw, kind, static_cast<TextSize>(len), count, in_slab);
}

} // namespace quorvel::tree::detail
