// The look-ahead caches of a run give the same answers as the plain scans, in any query order.
#include "parser/lexer_cache.hpp"
#include "parser/lexer_scan.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace quorvel::parser::lexer::detail {
namespace {

// Letters are drawn evenly by position, so repeating one in `alphabet` makes it more frequent. The
// alphabet must not be empty, because its size minus one would wrap around.
std::string random_text(std::mt19937& rng, std::string_view alphabet, std::size_t length) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text += alphabet[pick(rng)];
  return text;
}

TEST(LexerCache, GroupMatcherAgreesWithThePlainScan) {
  // A fixed seed makes a failing round come out the same on the next run with the same library.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // Few closers, so that long groups and unclosed ones are both common.
    const std::string text = random_text(rng, "{{[[}]\\aaaaaaaaaaaaaaaa", 600);
    std::vector<std::size_t> openers;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '{' || text[i] == '[') openers.push_back(i);
    // Shuffled queries jump back and forth, which tests what the matcher remembers from earlier
    // answers.
    std::shuffle(openers.begin(), openers.end(), rng);
    if (round % 2 == 0) std::sort(openers.begin(), openers.end()); // the lexer's own order
    // One matcher serves all openers of the round; a new one per query would leave the reuse of
    // cached results untested.
    GroupMatcher matcher(text);
    for (const std::size_t open : openers) {
      const char closer = text[open] == '[' ? ']' : '}';
      ASSERT_EQ(matcher.group_end(open), scan::group_end(text, open, closer))
          << "round " << round << " opener " << open;
    }
  }
}

// The group of an environment's verbatim argument, scanned plainly.
std::size_t plain_line_group_end(std::string_view text, std::size_t open) {
  std::size_t depth = 1;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') return npos;
    if (c == '\\') {
      // A backslash hides the next byte, so in "{a\}b}" the brace at 3 is skipped and the group
      // ends at 5. If a line break or the end of the text follows the backslash, the group counts
      // as unclosed.
      if (i + 1 >= text.size() || text[i + 1] == '\n' || text[i + 1] == '\r') return npos;
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      // The depth drops just when the byte is a closing brace, since the left side of the test is
      // checked first.
      return i;
    }
  }
  return npos;
}

TEST(LexerCache, LineGroupMatcherAgreesWithThePlainScan) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    const std::string text = random_text(rng, "{{{}\\\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 400);
    std::vector<std::size_t> openers;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '{') openers.push_back(i);
    std::shuffle(openers.begin(), openers.end(), rng);
    if (round % 2 == 0) std::sort(openers.begin(), openers.end());
    LineGroupMatcher matcher(text);
    for (const std::size_t open : openers)
      ASSERT_EQ(matcher.group_end(open), plain_line_group_end(text, open))
          << "round " << round << " opener " << open;
  }
}

TEST(LexerCache, ByteFinderAgreesWithMemchr) {
  std::mt19937 rng(11);
  const std::string text = random_text(rng, "ab\n\r}]|xyzxyzxyz", 2000);
  const scan::PlainFinder plain{text};
  ByteFinder finder(text);
  // Goes two past the end on purpose, so that positions outside the text are asked for as well.
  std::uniform_int_distribution<std::size_t> from(0, text.size() + 2);
  for (int i = 0; i < 20000; ++i) {
    const std::size_t at = from(rng);
    // The letter q does not occur in the text, so one query in eight looks for a byte that is
    // absent.
    const unsigned char byte = "ab\n\r}]|q"[i % 8];
    ASSERT_EQ(finder.find(byte, at), plain.find(byte, at)) << at;
    // The plain scan gets a clamped position. The finder gets the raw one and must answer 2001 and
    // 2002 as it does 2000.
    ASSERT_EQ(finder.line_end(at), plain.line_end(std::min(at, text.size()))) << at;
  }
}

} // namespace
} // namespace quorvel::parser::lexer::detail
