// Giving the read front of a large list back to the system: only whole, aligned huge pages
// go, so the bytes around them (the page being read, the unaligned head) keep their values.
#include "parser/huge_pages.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace quorvel::parser {
namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;

struct FreeDeleter {
  void operator()(unsigned char* p) const { std::free(p); }
};

std::unique_ptr<unsigned char[], FreeDeleter> filled_block(std::size_t bytes) {
  auto* data = static_cast<unsigned char*>(std::aligned_alloc(kHuge, bytes));
  std::memset(data, 0xAB, bytes);
  return std::unique_ptr<unsigned char[], FreeDeleter>(data);
}

bool all_equal(const unsigned char* from, std::size_t bytes, unsigned char value) {
  for (std::size_t i = 0; i < bytes; ++i) {
    if (from[i] != value) return false;
  }
  return true;
}

TEST(ReleasePages, KeepsEveryByteOutsideTheWholeHugePagesOfTheRange) {
  struct Case {
    std::size_t offset; // where the released range starts in the aligned block
    std::size_t bytes;
    std::size_t zero_from; // the bytes that may read as zero afterwards
    std::size_t zero_to;
  };
  const Case cases[] = {
      {0, 5 * kHuge + 4096, 0, 5 * kHuge}, // the partial page at the end stays
      {4096, 5 * kHuge, kHuge, 5 * kHuge}, // so does the unaligned head
      {0, kHuge - 1, 0, 0},                // under one huge page: nothing goes
      {kHuge / 2, kHuge, 0, 0},            // straddling one boundary: nothing goes
      {0, 0, 0, 0},
  };
  const std::size_t size = 8 * kHuge;
  for (const Case& c : cases) {
    auto block = filled_block(size);
    release_pages(block.get() + c.offset, c.bytes);
    EXPECT_TRUE(all_equal(block.get(), c.zero_from, 0xAB)) << c.offset << " " << c.bytes;
    EXPECT_TRUE(all_equal(block.get() + c.zero_to, size - c.zero_to, 0xAB))
        << c.offset << " " << c.bytes;
  }
  release_pages(nullptr, kHuge * 4); // no list: nothing to do
}

} // namespace
} // namespace quorvel::parser
