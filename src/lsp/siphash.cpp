/*
 * Folds a byte string into one 64-bit value through four state words. siphash seeds the words from
 * the two key halves, absorbs the message block by block, closes with a block that carries the
 * leftover bytes and the length, and combines the words after the finalization rounds.
 * length_prefixed_siphash13 only builds its input in a buffer and passes it on.
 */
#include "lsp/siphash.hpp"

#include <bit>
#include <string>

namespace quorvel::lsp {

namespace {

struct SipState {
  std::uint64_t v0;
  std::uint64_t v1;
  std::uint64_t v2;
  std::uint64_t v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void absorb(std::uint64_t block, int rounds) {
    v3 ^= block;
    for (int i = 0; i < rounds; ++i)
      round();
    v0 ^= block;
  }
};

// Puts the first byte in the lowest bits by shifting, so the host's byte order plays no part: 0x01
// 0x02 gives 0x0201. `count` must not exceed 8, and 0 gives 0.
std::uint64_t read_le64(const unsigned char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

} // namespace

std::uint64_t siphash(const SipKey& key, std::string_view message, int compression_rounds,
                      int finalization_rounds) {
  const std::uint64_t k0 = read_le64(key.data(), 8);
  const std::uint64_t k1 = read_le64(key.data() + 8, 8);
  SipState state{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
                 k1 ^ 0x7465646279746573ULL};
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  const std::size_t whole = message.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    state.absorb(read_le64(bytes + i, 8), compression_rounds);
  }
  // An 11-byte message has `whole` = 8, so three bytes fill the low end and 11 the top byte. At
  // most seven bytes are left over, so they never reach the top byte.
  const std::uint64_t last = read_le64(bytes + whole, message.size() - whole) |
                             (static_cast<std::uint64_t>(message.size() & 0xff) << 56);
  state.absorb(last, compression_rounds);
  state.v2 ^= 0xff;
  for (int i = 0; i < finalization_rounds; ++i)
    state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t length_prefixed_siphash13(std::string_view message) {
  std::string input;
  input.reserve(8 + message.size());
  const auto length = static_cast<std::uint64_t>(message.size());
  for (int i = 0; i < 8; ++i)
    input.push_back(static_cast<char>((length >> (8 * i)) & 0xff));
  input.append(message);
  return siphash(SipKey{}, input, 1, 3);
}

} // namespace quorvel::lsp
