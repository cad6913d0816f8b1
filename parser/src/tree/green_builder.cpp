#include "tree/green_builder.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quorvel::tree {

namespace {

std::uint64_t token_hash(RawKind kind, std::string_view text) {
  return XXH3_64bits_withSeed(text.data(), text.size(), kind) | 1; // never 0: 0 marks empty
}

} // namespace

TokenCache::TokenCache(std::size_t expected_distinct) {
  std::size_t slots = 256;
  while (slots < expected_distinct * 2) slots *= 2;
  slots_.assign(slots, Slot{0, nullptr});
}

TokenCache::~TokenCache() {
  for (const Slot& s : slots_) {
    if (s.token) s.token->release();
  }
}

void TokenCache::grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, nullptr});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.token) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].token) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

GreenTokenRef TokenCache::token(RawKind kind, std::string_view text) {
  if (text.size() > kMaxInternedLength) return GreenToken::create(kind, text);
  const std::uint64_t h = token_hash(kind, text);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (const GreenToken* t = slots_[i].token) {
    if (slots_[i].hash == h && t->kind() == kind && t->text() == text) {
      return GreenTokenRef::share(t);
    }
    i = (i + 1) & mask;
  }
  GreenTokenRef fresh = GreenToken::create(kind, text);
  slots_[i] = Slot{h, GreenTokenRef(fresh).leak()};
  if (++used_ * 2 > slots_.size()) grow();
  return fresh;
}

void GreenBuilder::start_node(RawKind kind) { parents_.push_back({kind, children_.size()}); }

void GreenBuilder::token(RawKind kind, std::string_view text) {
  children_.push_back(cache_.token(kind, text));
}

void GreenBuilder::element(GreenElementRef element) { children_.push_back(std::move(element)); }

void GreenBuilder::start_node_at(Checkpoint checkpoint, RawKind kind) {
  const std::size_t floor = parents_.empty() ? 0 : parents_.back().first_child;
  if (checkpoint.children > children_.size() || checkpoint.children < floor) {
    invariant_failed("green builder checkpoint is no longer valid");
  }
  parents_.push_back({kind, checkpoint.children});
}

void GreenBuilder::finish_node() {
  if (parents_.empty()) invariant_failed("green builder: finish_node without an open node");
  const Open open = parents_.back();
  parents_.pop_back();
  std::span<GreenElementRef> kids(children_.data() + open.first_child,
                                  children_.size() - open.first_child);
  GreenNodeRef node = GreenNode::create_adopting(open.kind, kids);
  children_.resize(open.first_child);
  children_.push_back(std::move(node));
}

GreenNodeRef GreenBuilder::finish() {
  if (!parents_.empty()) invariant_failed("green builder: unfinished node at finish");
  if (children_.size() != 1 || children_.front()->is_token()) {
    invariant_failed("green builder: expected exactly one root node at finish");
  }
  GreenElementRef root = std::move(children_.front());
  children_.clear();
  return GreenNodeRef::adopt(root.leak()->as_node());
}

} // namespace quorvel::tree
