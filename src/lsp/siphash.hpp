#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// SipHash, the keyed hash whose short digests the server hands out as result ids of
// diagnostic reports: stable across runs and platforms, so a client may keep an id as long as
// it likes.
namespace quorvel::lsp {

using SipKey = std::array<std::uint8_t, 16>;

// SipHash with `compression_rounds` rounds per 8-byte block and `finalization_rounds` at the
// end (SipHash-2-4 is 2, 4), over the bytes of `message`.
std::uint64_t siphash(const SipKey& key, std::string_view message, int compression_rounds,
                      int finalization_rounds);

// SipHash-1-3 under the all-zero key, of the message's length (eight bytes, little-endian)
// followed by its bytes.
std::uint64_t length_prefixed_siphash13(std::string_view message);

} // namespace quorvel::lsp
