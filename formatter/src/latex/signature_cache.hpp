#pragma once

// The signatures of the commands that one formatting call looks up, by name. The flows ask for
// the signature of the same command several times (is it inline, a block, a sectioning
// command, a citation, does it take a verbatim argument), and a document uses a few hundred
// names many times each; a look-up through the declarations, the built-in signatures and the
// table of known names costs several hash probes, a hit here two comparisons.

#include "semantic/signature.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvel::formatter::core {

class CommandSignatureCache {
public:
  // Answers for `declarations`, which must outlive the cache and stay unchanged.
  explicit CommandSignatureCache(const semantic::SignatureDb& declarations)
      : declarations_(declarations) {}
  CommandSignatureCache(const CommandSignatureCache&) = delete;
  CommandSignatureCache& operator=(const CommandSignatureCache&) = delete;

  // `semantic::resolve_command` over the declarations. A name is remembered by where its text
  // lies, so the text must stay where it is, unchanged, while the cache lives: the names come
  // from the tree of the call, whose tokens outlive it. The parser shares the token of a
  // repeated short name, so every use of such a name is a hit after the first.
  const semantic::CommandSignature* find(std::string_view name);

private:
  static constexpr std::size_t kSlots = 512;
  // One remembered answer; `size` is kEmpty until the slot is filled.
  struct Slot {
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    const char* data = nullptr;
    std::uint32_t size = kEmpty;
    const semantic::CommandSignature* signature = nullptr;
  };

  const semantic::SignatureDb& declarations_;
  std::array<Slot, kSlots> slots_{};
};

} // namespace quorvel::formatter::core
