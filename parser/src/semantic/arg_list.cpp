/*
 * Copies, moves and compares argument lists that either view specs stored elsewhere or own a heap
 * array. The owned flag tells the two apart, so a viewing list copies as a bare pointer.
 */
#include "semantic/signature.hpp"

#include <algorithm>

namespace quorvel::semantic {

ArgList::ArgList(std::vector<ArgSpec> owned) {
  if (owned.empty()) return;
  ArgSpec* copy = new ArgSpec[owned.size()];
  std::copy(owned.begin(), owned.end(), copy);
  data_ = copy;
  size_ = static_cast<std::uint32_t>(owned.size());
  owned_ = true;
}

// The initialisers first share the source's pointer; an owning source then has its array
// duplicated, so two lists do not own one array.
ArgList::ArgList(const ArgList& o)
    : data_(o.data_), size_(o.size_), owned_(o.owned_), pooled_(o.pooled_), offset_(o.offset_) {
  if (!owned_) return;
  ArgSpec* copy = new ArgSpec[size_];
  std::copy(o.begin(), o.end(), copy);
  data_ = copy;
}

ArgList::ArgList(ArgList&& o) noexcept
    : data_(o.data_), size_(o.size_), owned_(o.owned_), pooled_(o.pooled_), offset_(o.offset_) {
  o.data_ = nullptr;
  o.size_ = 0;
  o.owned_ = false;
  o.pooled_ = false;
  o.offset_ = 0;
}

// By-value passing serves copy and move alike; the old contents leave in the parameter.
ArgList& ArgList::operator=(ArgList o) noexcept {
  std::swap(data_, o.data_);
  std::swap(size_, o.size_);
  std::swap(owned_, o.owned_);
  std::swap(pooled_, o.pooled_);
  std::swap(offset_, o.offset_);
  return *this;
}

bool operator==(const ArgList& a, const ArgList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace quorvel::semantic
