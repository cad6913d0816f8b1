#include "latex/signature_cache.hpp"

#include <algorithm>
#include <bit>

namespace quorvel::formatter::core {

namespace {

// A text gets a slot for every 256 of its bytes, between these bounds: a small file keeps the
// table it had (12 KiB), a large one takes 384 KiB at most.
constexpr std::size_t kMinSlots = 512;
constexpr std::size_t kMaxSlots = 16384;
constexpr std::size_t kBytesPerSlot = 256;

} // namespace

CommandSignatureCache::CommandSignatureCache(const semantic::SignatureDb& declarations,
                                             std::size_t text_size)
    : declarations_(declarations) {
  const std::size_t slots =
      std::bit_ceil(std::clamp(text_size / kBytesPerSlot, kMinSlots, kMaxSlots));
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  slots_ = std::make_unique<Slot[]>(slots);
}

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
