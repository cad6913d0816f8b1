// Short texts are interned and looked up in probing tables by a hash of their inline words; the
// low bits of the hash pick the slot. Texts that differ in any one byte, their length included,
// must spread over the slots, or a source full of names with a common prefix turns each lookup
// into a long walk.
#include "tree/word_hash.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace quorvel::tree {
namespace {

// The words of a text given as a view are those the text has inline, for every length.
TEST(WordHash, WordsOfAViewAreTheInlineWords) {
  for (std::size_t n = 0; n <= CompactString::kInlineCapacity + 2; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
      text += static_cast<char>(0x80 + 7 * i);
    const std::string_view view(text);
    EXPECT_EQ(CompactString::inline_words_of(view),
              CompactString(view.substr(0, CompactString::kInlineCapacity)).inline_words())
        << n;
  }
}

TEST(WordHash, EveryByteSpreadsTheLowBits) {
  constexpr std::uint64_t kSlots = 1 << 12;
  for (std::size_t position = 0; position < CompactString::kInlineCapacity; ++position) {
    SCOPED_TRACE(position);
    std::set<std::uint64_t> slots;
    for (int c = 0; c < 256; ++c) {
      std::string text(CompactString::kInlineCapacity, 'a');
      text[position] = static_cast<char>(c);
      slots.insert(hash_words(CompactString::inline_words_of(text), 7) & (kSlots - 1));
    }
    EXPECT_GT(slots.size(), 200u);
  }
  std::set<std::uint64_t> by_length;
  for (std::size_t n = 0; n <= CompactString::kInlineCapacity; ++n)
    by_length.insert(hash_words(CompactString::inline_words_of(std::string(n, ' ')), 7) & 0xFF);
  EXPECT_GT(by_length.size(), 12u);
}

} // namespace
} // namespace quorvel::tree
