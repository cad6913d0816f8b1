#include "layout/width.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter {
namespace {

std::size_t naive_width(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text)
    width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// Every length around the word size, with a line feed or a multi-byte character at every
// position: the short tail is read with overlapping loads, so a fault there shows as a wrong
// count or a line feed missed at one length and position.
TEST(Width, AgreesWithACountOfEveryByteAtEveryLengthAndPosition) {
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string plain(length, 'a');
    EXPECT_EQ(text_width(plain), length);
    EXPECT_EQ(single_line_width(plain), length);
    for (std::size_t at = 0; at < length; ++at) {
      std::string with_lf = plain;
      with_lf[at] = '\n';
      EXPECT_EQ(single_line_width(with_lf), std::nullopt) << length << " " << at;
      EXPECT_EQ(text_width(with_lf), length);
      std::string with_cr = plain;
      with_cr[at] = '\r';
      EXPECT_EQ(single_line_width(with_cr), std::nullopt) << length << " " << at;

      std::string wide = plain;
      wide.replace(at, 1, "\xC3\xA9"); // é: two bytes, one character
      EXPECT_EQ(text_width(wide), naive_width(wide)) << length << " " << at;
      EXPECT_EQ(single_line_width(wide), naive_width(wide)) << length << " " << at;
      wide.replace(at, 2, "\xE2\x82\xAC"); // €: three bytes
      EXPECT_EQ(single_line_width(wide), length) << length << " " << at;
    }
  }
}

TEST(Width, ReadsOnlyTheTextItself) {
  // A view into the middle of a larger text: the bytes around it never count.
  const std::string around = "\n\xA9\xA9\nabc\xC3\xA9"
                             "d\n\xA9\xA9";
  const std::string_view inside = std::string_view(around).substr(4, 6);
  EXPECT_EQ(single_line_width(inside), 5u);
  EXPECT_EQ(text_width(inside), 5u);
  EXPECT_EQ(single_line_width(std::string_view()), 0u);
}

// A carriage return ends a line where other text follows it; before a line feed, or at the end
// of the text (where a line break printed next pairs with it), it is text.
TEST(Width, ALineEndIsALineFeedOrACarriageReturnThatTextFollows) {
  const struct {
    std::string_view text;
    std::size_t from;
    std::size_t expected;
  } cases[] = {
      {"abc", 0, std::string_view::npos},
      {"a\nb", 0, 1},
      {"a\rb", 0, 1},
      {"a\r\nb", 0, 2},
      {"a\r", 0, std::string_view::npos},
      {"a\r\r", 0, 1},
      {"a\r\r\n", 0, 1},
      {"a\r\r\n", 2, 3},
      {"\r\rb", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_line_end(c.text, c.from), c.expected) << c.from << " in " << c.text;
  }
}

} // namespace
} // namespace quorvel::formatter
