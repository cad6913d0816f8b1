#include "tree/green.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace quorvel::tree {

namespace {

void free_element(const GreenElement* e) {
  if (const GreenToken* t = e->as_token()) {
    t->~GreenToken();
    ::operator delete(const_cast<GreenToken*>(t));
  } else {
    const GreenNode* n = e->as_node();
    n->~GreenNode();
    ::operator delete(const_cast<GreenNode*>(n));
  }
}

bool drop_ref(const std::atomic<std::uint32_t>& refs) {
  return const_cast<std::atomic<std::uint32_t>&>(refs).fetch_sub(1, std::memory_order_acq_rel) ==
         1;
}

} // namespace

void GreenElement::release() const {
  if (!drop_ref(refs_)) return;
  if (is_token()) {
    free_element(this);
    return;
  }
  // Free a whole subtree without recursing on its depth: children whose count drops to zero
  // wait on an explicit stack.
  std::vector<const GreenElement*> pending;
  pending.push_back(this);
  while (!pending.empty()) {
    const GreenElement* e = pending.back();
    pending.pop_back();
    if (const GreenNode* n = e->as_node()) {
      for (const GreenElement* c : n->children()) {
        if (c->is_token()) {
          if (drop_ref(c->refs_)) free_element(c);
        } else if (drop_ref(c->refs_)) {
          pending.push_back(c);
        }
      }
    }
    free_element(e);
  }
}

GreenTokenRef GreenToken::create(RawKind kind, std::string_view text) {
  const TextSize len = to_text_size(text.size());
  void* raw = ::operator new(sizeof(GreenToken) + len);
  auto* t = new (raw) GreenToken(kind, len);
  if (len != 0) std::memcpy(static_cast<char*>(raw) + sizeof(GreenToken), text.data(), len);
  return GreenTokenRef::adopt(t);
}

namespace {

template <class Span, class Take>
GreenNodeRef make_node(RawKind kind, Span children, Take take) {
  const std::uint32_t count = static_cast<std::uint32_t>(children.size());
  if (children.size() != count) invariant_failed("too many children in one green node");
  const std::size_t bytes =
      sizeof(GreenNode) + count * (sizeof(const GreenElement*) + sizeof(TextSize));
  void* raw = ::operator new(bytes);
  auto* ptrs = reinterpret_cast<const GreenElement**>(static_cast<char*>(raw) + sizeof(GreenNode));
  auto* offs = reinterpret_cast<TextSize*>(reinterpret_cast<char*>(ptrs + count));
  TextSize len = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const GreenElement* c = take(children[i]);
    ptrs[i] = c;
    offs[i] = len;
    len = checked_add(len, c->text_len());
  }
  return GreenNode::adopt_raw(raw, kind, len, count);
}

} // namespace

GreenNodeRef GreenNode::adopt_raw(void* raw, RawKind kind, TextSize len, std::uint32_t count) {
  return GreenNodeRef::adopt(new (raw) GreenNode(kind, len, count));
}

GreenNodeRef GreenNode::create(RawKind kind, std::span<const GreenElementRef> children) {
  return make_node(kind, children, [](const GreenElementRef& c) {
    c->retain();
    return c.get();
  });
}

GreenNodeRef GreenNode::create_adopting(RawKind kind, std::span<GreenElementRef> children) {
  return make_node(kind, children, [](GreenElementRef& c) { return c.leak(); });
}

std::uint32_t GreenNode::child_index_at(TextSize offset) const {
  auto offs = offsets();
  // The last child that starts at or before the offset, skipping back over empty children
  // only when the offset lies past their start.
  auto it = std::upper_bound(offs.begin(), offs.end(), offset);
  std::uint32_t index = it == offs.begin() ? 0 : static_cast<std::uint32_t>(it - offs.begin() - 1);
  return index;
}

GreenNodeRef GreenNode::replace_child(std::uint32_t index, GreenElementRef replacement) const {
  std::vector<GreenElementRef> kids;
  kids.reserve(child_count());
  for (std::uint32_t i = 0; i < child_count(); ++i) {
    kids.push_back(i == index ? replacement : GreenElementRef::share(child(i)));
  }
  return create(kind(), kids);
}

void GreenNode::append_text(std::string& out) const {
  out.reserve(out.size() + text_len());
  std::vector<std::pair<const GreenNode*, std::uint32_t>> stack;
  stack.emplace_back(this, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const GreenElement* c = node->child(next++);
    if (const GreenToken* t = c->as_token()) {
      out.append(t->text());
    } else {
      stack.emplace_back(c->as_node(), 0);
    }
  }
}

std::string GreenNode::text() const {
  std::string out;
  append_text(out);
  return out;
}

bool green_equal(const GreenElement& a, const GreenElement& b) {
  std::vector<std::pair<const GreenElement*, const GreenElement*>> stack;
  stack.emplace_back(&a, &b);
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x == y) continue;
    if (x->kind() != y->kind() || x->is_token() != y->is_token() ||
        x->text_len() != y->text_len())
      return false;
    if (x->is_token()) {
      if (x->as_token()->text() != y->as_token()->text()) return false;
      continue;
    }
    const GreenNode* nx = x->as_node();
    const GreenNode* ny = y->as_node();
    if (nx->child_count() != ny->child_count()) return false;
    for (std::uint32_t i = 0; i < nx->child_count(); ++i) {
      stack.emplace_back(nx->child(i), ny->child(i));
    }
  }
  return true;
}

} // namespace quorvel::tree
