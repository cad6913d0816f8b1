#include "tree/green_builder.hpp"

#include "base/huge_pages.hpp"
#include "tree/green_make.hpp"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quorvel::tree {

namespace {

std::uint64_t token_hash(RawKind kind, std::string_view text) {
  return XXH3_64bits_withSeed(text.data(), text.size(), kind) | 1; // never 0: 0 marks empty
}

// The interning tables are open-addressed and grow past three quarters full, so that a small
// text's tables take a few pages: every slot is written when a table is made.
constexpr std::size_t kMinSlots = 64;

bool over_load(std::size_t used, std::size_t slots) {
  return used * 4 > slots * 3;
}

std::size_t table_size(std::size_t expected) {
  std::size_t slots = kMinSlots;
  while (over_load(expected, slots))
    slots *= 2;
  return slots;
}

// Builds below this many tokens allocate each element alone: a slab would mostly stay empty.
constexpr std::size_t kSlabMinTokens = 512;

// Builds of this many tokens (a source of a megabyte or so) fill several huge-page blocks.
constexpr std::size_t kBlockMinTokens = std::size_t{1} << 18;

// The interning tables start no larger than this; a text with many distinct tokens grows them.
constexpr std::size_t kMaxInitialDistinct = 8192;

} // namespace

TokenCache::TokenCache(std::size_t expected_distinct, GreenSlabs* slabs) : slabs_(slabs) {
  short_slots_.assign(table_size(expected_distinct), ShortSlot{{0, 0}, nullptr, 0, 0});
  slots_.assign(kMinSlots, Slot{0, nullptr, 0});
}

TokenCache::~TokenCache() {
  settle();
  for (const ShortSlot& s : short_slots_) {
    if (s.token) s.token->release();
  }
  for (const Slot& s : slots_) {
    if (s.token) s.token->release();
  }
}

void TokenCache::settle() {
  if (!unsettled_) return;
  unsettled_ = false;
  for (ByteSlot& s : byte_slots_) {
    if (s.handed_out != 0) s.token->retain_many(s.handed_out);
    s.handed_out = 0;
  }
  for (ShortSlot& s : short_slots_) {
    if (s.handed_out != 0) s.token->retain_many(s.handed_out);
    s.handed_out = 0;
  }
  for (Slot& s : slots_) {
    if (s.handed_out != 0) s.token->retain_many(s.handed_out);
    s.handed_out = 0;
  }
}

void TokenCache::grow_short() {
  std::vector<ShortSlot> old(short_slots_.size() * 2, ShortSlot{{0, 0}, nullptr, 0, 0});
  old.swap(short_slots_);
  const std::size_t mask = short_slots_.size() - 1;
  for (const ShortSlot& s : old) {
    if (!s.token) continue;
    std::size_t i = short_hash(s.kind, s.words) & mask;
    while (short_slots_[i].token)
      i = (i + 1) & mask;
    short_slots_[i] = s;
  }
}

void TokenCache::grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, nullptr, 0});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.token) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].token)
      i = (i + 1) & mask;
    slots_[i] = s;
  }
}

const GreenToken* TokenCache::add_short(std::size_t i, RawKind kind, CompactString::Words words,
                                        std::string_view text) {
  // The new token's one reference is the cache's; the caller's is handed out.
  const GreenToken* fresh = GreenToken::create(kind, text, slabs_).leak();
  short_slots_[i] = ShortSlot{words, fresh, kind, 1};
  unsettled_ = true;
  if (over_load(++short_used_, short_slots_.size())) grow_short();
  return fresh;
}

const GreenToken* TokenCache::long_token(RawKind kind, std::string_view text) {
  if (text.size() > kMaxInternedLength) return GreenToken::create(kind, text, slabs_).leak();
  const std::uint64_t h = token_hash(kind, text);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (const GreenToken* t = slots_[i].token) {
    if (slots_[i].hash == h && t->kind() == kind && t->text() == text) {
      ++slots_[i].handed_out;
      unsettled_ = true;
      return t;
    }
    i = (i + 1) & mask;
  }
  const GreenToken* fresh = GreenToken::create(kind, text, slabs_).leak();
  slots_[i] = Slot{h, fresh, 1};
  unsettled_ = true;
  if (over_load(++used_, slots_.size())) grow();
  return fresh;
}

const GreenToken* TokenCache::add_byte(ByteSlot& slot, RawKind kind, std::string_view text) {
  const GreenToken* token = short_token(kind, CompactString::inline_words_of(text), text);
  // A byte seen first with another kind keeps its slot; this kind goes through the short table.
  if (slot.token == nullptr) slot = ByteSlot{token, kind, 0};
  return token;
}

GreenBuilder::GreenBuilder(std::size_t expected_tokens)
    : slabs_(expected_tokens >= kSlabMinTokens
                 ? std::make_unique<GreenSlabs>(expected_tokens >= kBlockMinTokens)
                 : nullptr),
      cache_(std::min(expected_tokens / 8 + 64, kMaxInitialDistinct), slabs_.get()) {
  children_.reserve(expected_tokens / 4 + 16);
  // A large build's open children (megabytes, written from the start) on huge pages.
  base::advise_huge_pages(children_.data(), children_.capacity() * sizeof(const GreenElement*));
}

GreenBuilder::~GreenBuilder() {
  // The children may hold references that the cache has not added to their tokens yet.
  cache_.settle();
  for (const GreenElement* child : children_)
    child->release();
}

void GreenBuilder::add_child_growing(const GreenElement* child) {
  children_.reserve(children_.capacity() * 2 + 64);
  children_.push_back(child);
}

void GreenBuilder::start_node_growing(RawKind kind) {
  parents_.reserve(parents_.capacity() * 2 + 64);
  parents_.push_back({kind, children_.size()});
}

void GreenBuilder::element(GreenElementRef element) {
  add_child(element.leak());
}

void GreenBuilder::start_node_at(Checkpoint checkpoint, RawKind kind) {
  const std::size_t floor = parents_.empty() ? 0 : parents_.back().first_child;
  if (checkpoint.children > children_.size() || checkpoint.children < floor) {
    base::internal_error("green builder checkpoint is no longer valid");
  }
  parents_.push_back({kind, checkpoint.children});
}

void GreenBuilder::finish_node() {
  if (parents_.empty()) base::internal_error("green builder: finish_node without an open node");
  const Open open = parents_.back();
  parents_.pop_back();
  std::span<const GreenElement* const> kids(children_.data() + open.first_child,
                                            children_.size() - open.first_child);
  // Made here rather than through GreenNode::create_owning: one call per node instead of two.
  GreenNodeRef node = detail::make_node(
      open.kind, kids, [](const GreenElement* c) { return c; }, slabs_.get());
  children_.resize(open.first_child);
  add_child(node.leak());
}

GreenNodeRef GreenBuilder::finish() {
  if (!parents_.empty()) base::internal_error("green builder: unfinished node at finish");
  if (children_.size() != 1 || children_.front()->is_token()) {
    base::internal_error("green builder: expected exactly one root node at finish");
  }
  const GreenElement* root = children_.front();
  children_.clear();
  // From here on the tree's owner may drop references, so they must all be counted.
  cache_.settle();
  return GreenNodeRef::adopt(root->as_node());
}

} // namespace quorvel::tree
