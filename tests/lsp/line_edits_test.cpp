// Line edits between an old and a new text: untouched lines stay out of every edit.
#include "lsp/line_edits.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::lsp {
namespace {

// The old text with the edits applied from the back.
std::string applied(std::string text, const std::vector<ByteEdit>& edits, std::size_t base) {
  // The offsets refer to the old text, so replacing the last stretch first leaves the positions of
  // the earlier edits valid. They also include the base, which is subtracted to index into this
  // string.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    text.replace(edit->start - base, edit->end - edit->start, edit->text);
  }
  return text;
}

TEST(LineEdits, ChangingOneLineOfManyGivesOneSmallEdit) {
  std::string old_text;
  for (int i = 0; i < 50; ++i)
    old_text += "line " + std::to_string(i) + "\n";
  std::string new_text = old_text;
  new_text.replace(new_text.find("line 20\n"), 8, "LINE 20\n");
  const std::vector<ByteEdit> edits = line_edits(old_text, new_text, 100);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].start, 100 + old_text.find("line 20\n"));
  EXPECT_EQ(edits[0].end, edits[0].start + 8);
  EXPECT_EQ(edits[0].text, "LINE 20\n");
}

TEST(LineEdits, EditsReproduceTheNewText) {
  const struct {
    std::string_view old_text;
    std::string_view new_text;
    std::size_t edits;
  } cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n", 0},
      {"a\nb\nc\n", "a\nc\n", 1},
      {"a\nc\n", "a\nb\nc\n", 1},
      {"a\nb\nc\nd\n", "x\nb\nc\ny\n", 2},
      {"a\nb", "a\nb\n", 1}, // a last line without a break is a line of its own
      {"", "new\n", 1},
      {"old\n", "", 1},
  };
  for (const auto& c : cases) {
    // In the fourth case "b" and "c" are kept, so the changes around them stay two edits instead
    // of one.
    const std::vector<ByteEdit> edits = line_edits(c.old_text, c.new_text, 7);
    EXPECT_EQ(edits.size(), c.edits) << c.old_text;
    EXPECT_EQ(applied(std::string(c.old_text), edits, 7), c.new_text) << c.old_text;
    // The edits must be in order and must not overlap, or applying them from the back would damage
    // the text.
    for (std::size_t i = 1; i < edits.size(); ++i)
      EXPECT_LE(edits[i - 1].end, edits[i].start);
  }
}

TEST(LineEdits, TooManyLinePairsReplaceTheWholeText) {
  std::string old_text;
  std::string new_text;
  // 2001 old lines against 2002 new ones make 4,006,002 pairs. No line occurs in both texts, so
  // the single edit spans everything.
  for (int i = 0; i < 2001; ++i) {
    old_text += "o" + std::to_string(i) + "\n";
    new_text += "n" + std::to_string(i) + "\n";
  }
  new_text += "same\n";
  const std::vector<ByteEdit> edits = line_edits(old_text, new_text, 0);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].start, 0u);
  EXPECT_EQ(edits[0].end, old_text.size());
  EXPECT_EQ(edits[0].text, new_text);
}

} // namespace
} // namespace quorvel::lsp
