#include "discovery/temp_tree.hpp"
#include "io/read_text.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace quorvel::io {
namespace {

using testing::TempTree;

// Text of `size` bytes that differs from position to position, so that a misplaced or repeated
// chunk shows.
std::string text_of_size(std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

// Sizes around the first read from a stream and around the doublings after it.
TEST(ReadText, RegularFilesOfEverySizeComeBackWhole) {
  TempTree tree;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                 std::size_t{65536}, std::size_t{65537}, std::size_t{300001}}) {
    const std::string text = text_of_size(size);
    tree.write("f.tex", text);
    const ReadText read = read_text_file(tree.path("f.tex").string());
    ASSERT_TRUE(read.text) << size << ": " << read.error;
    EXPECT_EQ(*read.text, text) << size;
    ASSERT_TRUE(read.stamp) << size;
    EXPECT_EQ(read.stamp->size, static_cast<std::int64_t>(size));
  }
}

TEST(ReadText, OwnFileAtTheLimitIsReadAndOneByteMoreIsRefused) {
  TempTree tree;
  tree.write("at.toml", text_of_size(1024));
  tree.write("over.toml", text_of_size(1025));
  const ReadText at = read_own_file(tree.path("at.toml").string(), 1024);
  ASSERT_TRUE(at.text) << at.error;
  EXPECT_EQ(at.text->size(), 1024u);
  const ReadText over = read_own_file(tree.path("over.toml").string(), 1024);
  EXPECT_FALSE(over.text);
  EXPECT_NE(over.error.find("larger than 1 KiB"), std::string::npos) << over.error;
}

// Standard input from a pipe: no size is known beforehand, the text grows as it is read.
TEST(ReadText, PipeLongerThanTheFirstReadComesBackWhole) {
  const std::string text = text_of_size(3 * 65536 + 17);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int saved_stdin = ::dup(STDIN_FILENO);
  ASSERT_GE(saved_stdin, 0);
  ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  ::close(ends[0]);
  std::thread writer([&] {
    std::size_t written = 0;
    while (written < text.size()) {
      // Small writes, so that the reader sees short reads in between.
      const std::size_t chunk = std::min<std::size_t>(10000, text.size() - written);
      const ssize_t n = ::write(ends[1], text.data() + written, chunk);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  const ReadText read = read_text_stdin();
  writer.join();
  ::dup2(saved_stdin, STDIN_FILENO);
  ::close(saved_stdin);
  ASSERT_TRUE(read.text) << read.error;
  EXPECT_EQ(*read.text, text);
  EXPECT_FALSE(read.stamp);
}

} // namespace
} // namespace quorvel::io
