/*
 * Checks how a text buffer and its lazily built line index behave under edits, copies, moves and
 * threads. One table of edits drives two tests, one that builds the index before the edit and one
 * that does not, and both expect the same line starts. Calling line_index() builds what
 * has_line_index() reports, so the order of the checks matters.
 */
#include "internal_error_matchers.hpp"
#include "text/buffer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::text {
namespace {

// start and end are byte offsets into old_text, end excluded; starts are the line starts expected
// after the edit.
struct ReplaceCase {
  const char* name;
  std::string old_text;
  std::size_t start;
  std::size_t end;
  std::string inserted;
  std::vector<std::size_t> starts;
};

// A lone CR ends a line and CR LF is one break: dropping the LF of the first row moves the second
// line's start from 3 to 2. In the last row é, LF and the emoji make up the 7 bytes replaced.
const std::vector<ReplaceCase> kReplaceCases = {
    {"remove the LF of a CR LF", "a\r\nb", 2, 3, "", {0, 2}},
    {"LF after a lone CR", "a\rb", 2, 2, "\n", {0, 3}},
    {"insert before the text", "b\n", 0, 0, "a\n", {0, 2, 4}},
    {"replace non-ASCII lines", "\xC3\xA9\n\xF0\x9F\x98\x80\nz", 0, 7, "x", {0, 2}},
};

TEST(TextBuffer, ReplaceWithBuiltIndexCarriesItOver) {
  for (const ReplaceCase& c : kReplaceCases) {
    const TextBuffer old(c.old_text, PositionEncoding::Utf16);
    // Called only to build the index; without it replace would have none to carry over.
    old.line_index();
    const TextBuffer edited = old.replace(c.start, c.end, c.inserted);
    const std::string expected =
        c.old_text.substr(0, c.start) + c.inserted + c.old_text.substr(c.end);
    EXPECT_EQ(edited.text(), expected) << c.name;
    // Has to precede line_index() on edited, which would itself build the index.
    EXPECT_TRUE(edited.has_line_index()) << c.name;
    EXPECT_EQ(edited.line_index().line_starts(), c.starts) << c.name;
    EXPECT_EQ(edited.line_index(), LineIndex(expected)) << c.name;
    EXPECT_EQ(edited.encoding(), PositionEncoding::Utf16) << c.name;
    EXPECT_EQ(old.text(), c.old_text) << c.name;
    EXPECT_EQ(old.line_index(), LineIndex(c.old_text)) << c.name;
  }
}

TEST(TextBuffer, ReplaceWithoutIndexLeavesItUnbuilt) {
  for (const ReplaceCase& c : kReplaceCases) {
    const TextBuffer old(c.old_text, PositionEncoding::Utf8);
    const TextBuffer edited = old.replace(c.start, c.end, c.inserted);
    EXPECT_FALSE(old.has_line_index()) << c.name;
    EXPECT_FALSE(edited.has_line_index()) << c.name;
    EXPECT_EQ(edited.line_index().line_starts(), c.starts) << c.name;
    EXPECT_TRUE(edited.has_line_index()) << c.name;
    EXPECT_EQ(edited.encoding(), PositionEncoding::Utf8) << c.name;
  }
}

TEST(TextBuffer, CopiesShareTextAndIndex) {
  const TextBuffer buffer("a\nb", PositionEncoding::Utf8);
  const TextBuffer copy = buffer;
  EXPECT_TRUE(copy.shares_text_with(buffer));
  EXPECT_EQ(&copy.line_index(), &buffer.line_index());
  EXPECT_TRUE(buffer.has_line_index());

  const TextBuffer equal("a\nb", PositionEncoding::Utf8);
  EXPECT_FALSE(equal.shares_text_with(buffer));
  EXPECT_TRUE(equal.same_text_as(buffer));
  // An edit that changes nothing still gets its own storage.
  const TextBuffer edited = buffer.replace(0, 0, "");
  EXPECT_FALSE(edited.shares_text_with(buffer));
  EXPECT_TRUE(edited.same_text_as(buffer));
  EXPECT_FALSE(buffer.replace(0, 1, "c").same_text_as(buffer));

  TextBuffer moved_from = buffer;
  const TextBuffer target = std::move(moved_from);
  EXPECT_EQ(moved_from.text(), "a\nb"); // a move leaves a usable buffer behind
  EXPECT_EQ(TextBuffer().text(), "");
  EXPECT_EQ(TextBuffer(std::shared_ptr<const std::string>(), PositionEncoding::Utf8).line_index(),
            LineIndex());
}

TEST(TextBuffer, MapperBorrowsTheBufferIndex) {
  // The emoji is four bytes but two UTF-16 units, so y at byte 5 has column 1 + 2 = 3.
  const TextBuffer buffer("x\xF0\x9F\x98\x80y\nz", PositionEncoding::Utf16);
  const PositionMapper mapper = buffer.mapper();
  EXPECT_EQ(&mapper.index(), &buffer.line_index());
  EXPECT_EQ(mapper.position_of(5), (Position{0, 3}));
  EXPECT_EQ(mapper.offset_of(1, 0), 7u);
}

TEST(TextBuffer, ConcurrentFirstRequestsBuildOneIndex) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line \xC3\xA9\r\n";
  const TextBuffer buffer(text, PositionEncoding::Utf8);
  // Sized before the threads start, so each writes its own slot without a lock.
  std::vector<const LineIndex*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&buffer, &seen, t] { seen[t] = &buffer.line_index(); });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (const LineIndex* index : seen)
    EXPECT_EQ(index, seen.front());
  // The empty line after the last break counts too.
  EXPECT_EQ(seen.front()->line_count(), 20001u);
}

TEST(TextBuffer, BrokenRangeIsAnInternalError) {
  // é fills bytes 1 and 2, leaving 0, 1, 3 and 4 as character boundaries.
  const TextBuffer buffer("a\xC3\xA9z", PositionEncoding::Utf8);
  const char* message = "TextBuffer::replace: the range is not an ordered pair of character";
  EXPECT_INTERNAL_ERROR(buffer.replace(2, 1, ""), message);
  EXPECT_INTERNAL_ERROR(buffer.replace(2, 3, ""), message);  // starts inside é
  EXPECT_INTERNAL_ERROR(buffer.replace(0, 2, "x"), message); // ends inside é
  EXPECT_INTERNAL_ERROR(buffer.replace(1, 9, ""), message);  // ends past the text
}

} // namespace
} // namespace quorvel::text
