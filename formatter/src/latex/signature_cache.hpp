#pragma once

// The signatures of the commands that one formatting call looks up, by name. The flows ask for
// the signature of the same command several times (is it inline, a block, a sectioning
// command, a citation, does it take a verbatim argument), and a document uses a few hundred
// names many times each; a look-up through the declarations, the built-in signatures and the
// table of known names costs several hash probes, a hit here one short comparison.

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

  // `semantic::resolve_command` over the declarations, remembered for short names.
  const semantic::CommandSignature* find(std::string_view name);

private:
  static constexpr std::size_t kMaxName = 23;
  static constexpr std::size_t kSlots = 256;
  // One remembered answer; `size` is kEmpty until the slot is filled.
  struct Slot {
    static constexpr std::uint8_t kEmpty = 0xff;
    std::uint8_t size = kEmpty;
    std::array<char, kMaxName> name;
    const semantic::CommandSignature* signature;
  };

  const semantic::SignatureDb& declarations_;
  std::array<Slot, kSlots> slots_{};
};

} // namespace quorvel::formatter::core
