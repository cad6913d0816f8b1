/*
 * Stores finished layouts in open-addressed tables and finds them again by node and settings. A
 * key packs the settings that affect a layout and carries its hash, which picks the first slot to
 * probe. Entries are not removed one by one: clearing frees all used slots together, so a free
 * slot reliably ends a search.
 */
#include "latex/layout_memo.hpp"

#include "latex/context.hpp"

#include <bit>

namespace quorvel::formatter::core {

namespace {

// The range 5 to 9 packs to 0x8000000500000009.
std::uint64_t pack(const std::optional<tree::TextRange>& range) {
  if (!range) return 0;
  // A range of 32-bit offsets, tagged so that an empty range at 0 differs from none.
  return (std::uint64_t{1} << 63) | (std::uint64_t{range->start()} << 32) | range->end();
}

// The fields folded with xor and rotations (they are mostly zero or equal between keys, apart
// from the node and its offset), then mixed by one multiplication whose high bits are folded
// down: the table's slot comes from the low bits.
std::size_t layout_key_hash(const LayoutKey& key) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.green);
  // The flags move up four bits to leave the lowest to the purpose, whose values end at 2.
  h ^= (std::uint64_t{key.offset} << 32) ^ (key.flags << 4) ^
       static_cast<std::uint64_t>(key.purpose);
  // Different rotations keep equal ranges in two fields from cancelling out under xor.
  h ^= key.absorbed_break ^ std::rotl(key.skip_doc_comment, 21) ^ std::rotl(key.skip_options, 42);
  h *= 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

} // namespace

LayoutKey LayoutMemo::key(const tree::SyntaxNode& node, const FormatContext& context,
                          LayoutKey::Purpose purpose) {
  // Switches take bits 0 to 3 and enums a byte each from bit 8: dtx with a wrap value of 2, all
  // else zero, gives 0x204. A setting that changes layouts must be part of the key, or a layout
  // made under another value would be returned.
  std::uint64_t flags = 0;
  flags |= std::uint64_t{context.verbatim_constructs} << 0;
  flags |= std::uint64_t{context.margins_absorbed} << 1;
  flags |= std::uint64_t{context.dtx} << 2;
  flags |= std::uint64_t{context.soft_breaks} << 3;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.wrap)} << 8;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.math_wrap)} << 16;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.item_indent)} << 24;
  LayoutKey key{&node.green(),
                node.offset(),
                flags,
                pack(context.absorbed_break),
                pack(context.skip_doc_comment),
                pack(context.skip_options),
                purpose};
  key.hash = layout_key_hash(key);
  return key;
}

template <class V>
const V* LayoutTable<V>::find(const LayoutKey& key) const {
  // Without slots the mask below would wrap to all ones.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  // At least half the slots are free, so the probe ends; with 64 slots it steps from 63 to 0.
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.key.green) return nullptr;
    if (slot.key.hash == key.hash && slot.key == key) return &slot.value;
  }
}

// A known key gets its value replaced and is not listed in used_ again. With 64 slots, the 33rd
// entry makes the table grow, as 2 * 33 exceeds 64.
template <class V>
void LayoutTable<V>::store(const LayoutKey& key, V value) {
  // At most half the slots in use: probes stay short.
  if (2 * (used_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = home(key);
  while (slots_[i].key.green && !(slots_[i].key.hash == key.hash && slots_[i].key == key))
    i = (i + 1) & mask;
  Slot& slot = slots_[i];
  if (!slot.key.green) {
    slot.key = key;
    used_.push_back(static_cast<std::uint32_t>(i));
  }
  slot.value = std::move(value);
}

template <class V>
void LayoutTable<V>::clear() {
  for (const std::uint32_t i : used_) {
    Slot& slot = slots_[i];
    // The null node alone marks the slot free; resetting the value lets go of the layout.
    slot.key.green = nullptr;
    slot.value = V{};
  }
  used_.clear();
}

template <class V>
void LayoutTable<V>::grow() {
  std::vector<Slot> old = std::move(slots_);
  // Doubling from 64 keeps the size a power of two, which the masking relies on.
  slots_ = std::vector<Slot>(old.empty() ? std::size_t{64} : 2 * old.size());
  const std::size_t mask = slots_.size() - 1;
  used_.clear();
  for (Slot& from : old) {
    if (!from.key.green) continue;
    std::size_t i = home(from.key);
    // The old keys are distinct, so any free slot will do.
    while (slots_[i].key.green)
      i = (i + 1) & mask;
    slots_[i] = std::move(from);
    used_.push_back(static_cast<std::uint32_t>(i));
  }
}

template class LayoutTable<Ir>;
template class LayoutTable<std::optional<std::vector<Ir>>>;

const Ir* LayoutMemo::find(const LayoutKey& key) const {
  return layouts_.find(key);
}

void LayoutMemo::store(const LayoutKey& key, Ir layout) {
  layouts_.store(key, std::move(layout));
}

const std::optional<std::vector<InlinePiece>>* LayoutMemo::find_pieces(const LayoutKey& key) const {
  return pieces_.find(key);
}

void LayoutMemo::store_pieces(const LayoutKey& key,
                              std::optional<std::vector<InlinePiece>> pieces) {
  pieces_.store(key, std::move(pieces));
}

void LayoutMemo::clear() {
  layouts_.clear();
  pieces_.clear();
}

} // namespace quorvel::formatter::core
