#include "latex/signature_cache.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

// FNV-1a over the name's bytes.
std::size_t name_hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash ^ (hash >> 16);
}

} // namespace

const semantic::CommandSignature* CommandSignatureCache::find(std::string_view name) {
  if (name.size() > kMaxName) return semantic::resolve_command(declarations_, name);
  Slot& slot = slots_[name_hash(name) % kSlots];
  if (slot.size == name.size() && std::equal(name.begin(), name.end(), slot.name.begin())) {
    return slot.signature;
  }
  const semantic::CommandSignature* signature = semantic::resolve_command(declarations_, name);
  slot.size = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), slot.name.begin());
  slot.signature = signature;
  return signature;
}

} // namespace quorvel::formatter::core
