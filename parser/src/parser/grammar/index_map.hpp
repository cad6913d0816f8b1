#pragma once

#include "parser/grammar/prescan.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::parser::grammar {

// A map from token indices to small values, for the lookahead memos: open addressing with the
// keys beside their values in one array. A scan records an answer for every opener it meets,
// and a map that allocates a node per entry would make the memos a large part of a parse.
template <class V>
class IndexMap {
public:
  const V* find(TokenIndex key) const {
    if (used_ == 0) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot_of(key); slots_[i].key != kEmpty; i = (i + 1) & mask) {
      if (slots_[i].key == key) return &slots_[i].value;
    }
    return nullptr;
  }

  void insert_or_assign(TokenIndex key, V value) { *place(key).first = std::move(value); }

  // Inserts when the key is absent; true when it did.
  bool emplace(TokenIndex key, V value) {
    auto [slot, fresh] = place(key);
    if (fresh) *slot = std::move(value);
    return fresh;
  }

  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }

  // Memos are cleared whenever the grammar's state changes, often with few entries. A table
  // much larger than its contents is given up instead of being wiped slot by slot, so that the
  // cost of clearing stays within the cost of the insertions.
  void clear() {
    if (used_ == 0) return;
    if (used_ * 4 < slots_.size()) {
      slots_ = {};
    } else {
      for (Slot& s : slots_)
        s = Slot{};
    }
    used_ = 0;
  }

private:
  // No token list reaches 2^32 - 1 tokens (a source is under 4 GiB), so this is no key.
  static constexpr TokenIndex kEmpty = ~TokenIndex{0};

  struct Slot {
    TokenIndex key = kEmpty;
    V value{};
  };

  std::size_t slot_of(TokenIndex key) const {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ULL) >> 32) &
           (slots_.size() - 1);
  }

  // The slot of `key`, made when absent (second: whether it was).
  std::pair<V*, bool> place(TokenIndex key) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot_of(key);
    for (; slots_[i].key != kEmpty; i = (i + 1) & mask) {
      if (slots_[i].key == key) return {&slots_[i].value, false};
    }
    slots_[i].key = key;
    ++used_;
    return {&slots_[i].value, true};
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (Slot& s : old) {
      if (s.key == kEmpty) continue;
      std::size_t i = slot_of(s.key);
      while (slots_[i].key != kEmpty)
        i = (i + 1) & mask;
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

} // namespace quorvel::parser::grammar
