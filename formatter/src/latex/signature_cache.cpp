#include "latex/signature_cache.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

// The slot of a name: by where its text lies. The parser shares the token of a repeated short
// command name, so every use of a name reads the same bytes and lands in the same slot; a name
// read from elsewhere only costs a miss (the slot's own copy of the name decides a hit).
std::size_t slot_of(std::string_view name) {
  const auto address = reinterpret_cast<std::uintptr_t>(name.data());
  return static_cast<std::size_t>((address >> 3) ^ (address >> 11));
}

bool same_name(std::string_view name, const char* kept) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != kept[i]) return false;
  }
  return true;
}

} // namespace

const semantic::CommandSignature* CommandSignatureCache::find(std::string_view name) {
  if (name.size() > kMaxName) return semantic::resolve_command(declarations_, name);
  Slot& slot = slots_[slot_of(name) % kSlots];
  if (slot.size == name.size() && same_name(name, slot.name.data())) {
    return slot.signature;
  }
  const semantic::CommandSignature* signature = semantic::resolve_command(declarations_, name);
  slot.size = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), slot.name.begin());
  slot.signature = signature;
  return signature;
}

} // namespace quorvel::formatter::core
