#pragma once

// The signatures of the commands that one formatting call looks up, by name. The flows ask for
// the signature of the same command several times (is it inline, a block, a sectioning
// command, a citation, does it take a verbatim argument), and a document uses a few hundred
// names many times each; a look-up through the declarations, the built-in signatures and the
// table of known names costs several hash probes, a hit here two comparisons.

#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quorvel::formatter::core {

class CommandSignatureCache {
public:
  // Answers for `declarations`, which must outlive the cache and stay unchanged.
  // `text_size`, the length of the text whose names are looked up, sizes the table: a large
  // package uses thousands of distinct names (ten thousand in 2.4 MB of concatenated
  // packages), which a table of a few hundred slots would keep pushing out of each other.
  explicit CommandSignatureCache(const semantic::SignatureDb& declarations,
                                 std::size_t text_size = 0);
  CommandSignatureCache(const CommandSignatureCache&) = delete;
  CommandSignatureCache& operator=(const CommandSignatureCache&) = delete;

  // `semantic::resolve_command` over the declarations. A name is remembered by where its text
  // lies, so the text must stay where it is, unchanged, while the cache lives: the names come
  // from the tree of the call, whose tokens outlive it. The parser shares the token of a
  // repeated short name, so every use of such a name is a hit after the first.
  // A hit is inline; a miss resolves the name and fills the slot.
  const semantic::CommandSignature* find(std::string_view name) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    Slot& slot = slots_[(address * kMix) >> shift_];
    if (slot.data == name.data() && slot.size == name.size()) return slot.signature;
    return miss(slot, name);
  }

  // The number of slots: a power of two.
  std::size_t slot_count() const { return std::size_t{1} << (64 - shift_); }

private:
  // Fibonacci hashing: the top bits of the product depend on all bits of the address.
  static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
  // One remembered answer; `size` is kEmpty until the slot is filled.
  struct Slot {
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    const char* data = nullptr;
    std::uint32_t size = kEmpty;
    const semantic::CommandSignature* signature = nullptr;
  };

  const semantic::CommandSignature* miss(Slot& slot, std::string_view name);

  const semantic::SignatureDb& declarations_;
  // 64 less the number of bits of a slot's index.
  unsigned shift_;
  std::unique_ptr<Slot[]> slots_;
};

// The signatures of the environments that one formatting call looks up, by node. The flows ask
// for the signature of the same environment several times (routing, its begin line, its body,
// and the inline flow for every enclosing environment of each run), and a look-up reads the
// environment's name from its BEGIN child, which builds cursors and a string each time.
class EnvironmentSignatureCache {
public:
  // Answers for `declarations`, which must outlive the cache and stay unchanged.
  explicit EnvironmentSignatureCache(const semantic::SignatureDb& declarations)
      : declarations_(declarations) {}
  EnvironmentSignatureCache(const EnvironmentSignatureCache&) = delete;
  EnvironmentSignatureCache& operator=(const EnvironmentSignatureCache&) = delete;

  // `SignatureDb::environment_of` over the declarations. A node is remembered by its green
  // node: the answer depends only on the subtree's content, which a green node fixes, and the
  // tree of the call outlives the cache.
  const semantic::EnvironmentSignature* find(const tree::SyntaxNode& node) {
    const tree::GreenNode* green = &node.green();
    const auto address = reinterpret_cast<std::uintptr_t>(green);
    Slot& slot = slots_[((address >> 4) ^ (address >> 12)) % kSlots];
    if (slot.green == green) return slot.signature;
    return miss(slot, node);
  }

private:
  static constexpr std::size_t kSlots = 256;
  struct Slot {
    const tree::GreenNode* green = nullptr;
    const semantic::EnvironmentSignature* signature = nullptr;
  };

  const semantic::EnvironmentSignature* miss(Slot& slot, const tree::SyntaxNode& node);

  const semantic::SignatureDb& declarations_;
  std::array<Slot, kSlots> slots_{};
};

} // namespace quorvel::formatter::core
