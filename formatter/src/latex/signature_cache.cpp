#include "latex/signature_cache.hpp"

namespace quorvel::formatter::core {

const semantic::CommandSignature* CommandSignatureCache::miss(Slot& slot, std::string_view name) {
  const semantic::CommandSignature* signature = semantic::resolve_command(declarations_, name);
  if (name.size() < Slot::kEmpty) {
    slot.data = name.data();
    slot.size = static_cast<std::uint32_t>(name.size());
    slot.signature = signature;
  }
  return signature;
}

const semantic::EnvironmentSignature*
EnvironmentSignatureCache::miss(Slot& slot, const tree::SyntaxNode& node) {
  const semantic::EnvironmentSignature* signature = declarations_.environment_of(node);
  slot.green = &node.green();
  slot.signature = signature;
  return signature;
}

} // namespace quorvel::formatter::core
