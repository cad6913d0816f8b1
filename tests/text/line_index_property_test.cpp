// Random texts and random edits: an updated index must equal a fresh one, and positions must
// convert back to the offsets they came from.
#include "text/buffer.hpp"
#include "text/line_index.hpp"
#include "text/position.hpp"
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quorvel::text {
namespace {

const std::vector<std::string> kPieces = {"a", "\xC3\xA9", "\xF0\x9F\x98\x80", "\r", "\n"};

std::string random_text(std::mt19937& rng, std::size_t max_pieces) {
  std::uniform_int_distribution<std::size_t> count(0, max_pieces);
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t n = count(rng); n > 0; --n)
    text += kPieces[pick(rng)];
  return text;
}

std::vector<std::size_t> char_boundaries(std::string_view text) {
  std::vector<std::size_t> offsets;
  for (std::size_t o = 0; o <= text.size(); ++o) {
    if (unicode::is_char_boundary(text, o)) offsets.push_back(o);
  }
  return offsets;
}

// An edit range of the text: arbitrary bytes, or character boundaries only.
std::pair<std::size_t, std::size_t> random_range(std::mt19937& rng, std::string_view text,
                                                 bool on_boundaries) {
  std::vector<std::size_t> offsets;
  if (on_boundaries) {
    offsets = char_boundaries(text);
  } else {
    for (std::size_t o = 0; o <= text.size(); ++o)
      offsets.push_back(o);
  }
  std::uniform_int_distribution<std::size_t> pick(0, offsets.size() - 1);
  std::size_t a = offsets[pick(rng)];
  std::size_t b = offsets[pick(rng)];
  if (a > b) std::swap(a, b);
  return {a, b};
}

// Every character boundary but the one inside a CR LF pair (no position addresses it: the line
// ends at the CR) converts to a position and back to itself.
void expect_round_trips(const std::string& text, const LineIndex& index) {
  for (PositionEncoding encoding : {PositionEncoding::Utf8, PositionEncoding::Utf16}) {
    const PositionMapper mapper(index, text, encoding);
    for (std::size_t offset : char_boundaries(text)) {
      if (offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n') {
        continue;
      }
      const Position position = mapper.position_of(offset);
      ASSERT_EQ(mapper.offset_of(position.line, position.character), offset)
          << "text " << ::testing::PrintToString(text) << " offset " << offset << " encoding "
          << static_cast<int>(encoding);
      ASSERT_EQ(mapper.line_col(offset).line, position.line + std::size_t{1});
    }
  }
}

TEST(LineIndexProperty, ApplyEditEqualsAFreshIndex) {
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 1500; ++trial) {
    std::string text = random_text(rng, trial % 10 == 0 ? 120 : 16);
    LineIndex index(text);
    for (int edit = 0; edit < 6; ++edit) {
      const auto [start, end] = random_range(rng, text, false);
      const std::string inserted = random_text(rng, 4);
      text = text.substr(0, start) + inserted + text.substr(end);
      index.apply_edit(start, end, inserted.size(), text);
      const LineIndex fresh(text);
      ASSERT_EQ(index.line_starts(), fresh.line_starts()) << ::testing::PrintToString(text);
      ASSERT_EQ(index.line_non_ascii(), fresh.line_non_ascii()) << ::testing::PrintToString(text);
    }
  }
}

TEST(LineIndexProperty, PositionsRoundTripThroughBufferEdits) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 400; ++trial) {
    const bool build_first = trial % 2 == 0;
    TextBuffer buffer(random_text(rng, 24), PositionEncoding::Utf16);
    if (build_first) expect_round_trips(buffer.text(), buffer.line_index());
    for (int edit = 0; edit < 4; ++edit) {
      const auto [start, end] = random_range(rng, buffer.text(), true);
      buffer = buffer.replace(start, end, random_text(rng, 3));
      // A built index is carried over and updated; an unbuilt one stays unbuilt.
      ASSERT_EQ(buffer.has_line_index(), build_first);
      if (build_first) {
        ASSERT_EQ(buffer.line_index(), LineIndex(buffer.text()));
        expect_round_trips(buffer.text(), buffer.line_index());
      }
    }
    ASSERT_EQ(buffer.line_index(), LineIndex(buffer.text()));
    expect_round_trips(buffer.text(), buffer.line_index());
  }
}

} // namespace
} // namespace quorvel::text
