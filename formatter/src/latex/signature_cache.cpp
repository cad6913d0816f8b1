#include "latex/signature_cache.hpp"

namespace quorvel::formatter::core {

const semantic::CommandSignature* CommandSignatureCache::find(std::string_view name) {
  const auto address = reinterpret_cast<std::uintptr_t>(name.data());
  Slot& slot = slots_[((address >> 3) ^ (address >> 12)) % kSlots];
  if (slot.data == name.data() && slot.size == name.size()) return slot.signature;
  const semantic::CommandSignature* signature = semantic::resolve_command(declarations_, name);
  if (name.size() < Slot::kEmpty) {
    slot.data = name.data();
    slot.size = static_cast<std::uint32_t>(name.size());
    slot.signature = signature;
  }
  return signature;
}

const semantic::EnvironmentSignature*
EnvironmentSignatureCache::find(const tree::SyntaxNode& node) {
  const tree::GreenNode* green = &node.green();
  const auto address = reinterpret_cast<std::uintptr_t>(green);
  Slot& slot = slots_[((address >> 4) ^ (address >> 12)) % kSlots];
  if (slot.green == green) return slot.signature;
  const semantic::EnvironmentSignature* signature = declarations_.environment_of(node);
  slot.green = green;
  slot.signature = signature;
  return signature;
}

} // namespace quorvel::formatter::core
