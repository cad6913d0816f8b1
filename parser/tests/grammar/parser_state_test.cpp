/*
 * Drives the parser state directly, without any grammar rule on top: the event list and its
 * placeholders, error ranges, the key that decides when remembered lookahead answers expire, and
 * the counter that stops a loop which never consumes a token. Positions are token indices, while
 * the ranges of errors are byte offsets.
 */
#include "grammar_fixture.hpp"
#include "internal_error_matchers.hpp"
#include "parser/grammar/parser.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;
using testing::make_state;

// marker() reserves an event slot that precede() later fills in place, so the PARAGRAPH lands at
// index 1, before the two tokens already taken, and no event has to shift. Adding a slice records
// an event but leaves the position at 2.
TEST(ParserPrimitives, EventsAndPrecede) {
  auto s = make_state("a b");
  Parser& p = s->p();
  p.start_node(SyntaxKind::GROUP);
  const std::size_t m = p.marker();
  p.bump();
  p.bump();
  p.precede(m, SyntaxKind::PARAGRAPH);
  p.finish_node();
  p.finish_node();
  p.slice(2, 0, 1);
  ASSERT_EQ(p.events.size(), 7u);
  EXPECT_EQ(p.events[0].kind, SyntaxKind::GROUP);
  EXPECT_EQ(p.events[1].tag, Event::Tag::StartNode);
  EXPECT_EQ(p.events[1].kind, SyntaxKind::PARAGRAPH);
  EXPECT_EQ(p.events[2].tag, Event::Tag::Token);
  EXPECT_EQ(p.events[3].token, 1u);
  EXPECT_EQ(p.events[6].tag, Event::Tag::TokenSlice);
  EXPECT_EQ(p.pos, 2u);
}

TEST(ParserPrimitives, BumpAtTheEndTakesNothing) {
  auto s = make_state("a");
  Parser& p = s->p();
  p.bump();
  p.bump();
  EXPECT_EQ(p.pos, 1u);
  EXPECT_EQ(p.events.size(), 1u);
  EXPECT_EQ(p.current(), nullptr);
}

// The tokens start at bytes 0, 2, 3 and 5, and the text ends at 6. error() covers the current
// token, 3..5 for `\x`. error_at() takes a half-open token range, so 0 to 3 gives 0..5, and an end
// of 99 is cut back to 6. error_bytes() passes its offsets through.
TEST(ParserPrimitives, ErrorRanges) {
  auto s = make_state("ab \\x{");
  Parser& p = s->p();
  p.pos = 2; // \x
  p.error("here");
  p.error_at("span", 0, 3);
  p.pos = static_cast<TokenIndex>(s->tokens.size());
  p.error("at end");
  p.error_at("past the end", 3, 99);
  p.error_bytes("bytes", 1, 2);
  const std::vector<ParseError> expected = {
      {"here", 3, 5}, {"span", 0, 5}, {"at end", 6, 6}, {"past the end", 5, 6}, {"bytes", 1, 2}};
  EXPECT_EQ(p.errors, expected);
}

TEST(ParserPrimitives, EmptyTokenList) {
  auto s = make_state("");
  Parser& p = s->p();
  EXPECT_EQ(p.current(), nullptr);
  p.error("nothing");
  EXPECT_EQ(p.errors.front(), (ParseError{"nothing", 0, 0}));
}

// An `\end` of the shorthand's environment counts as a close just as `\eeq` does, and the last one
// in the text wins.
TEST(ParserPrimitives, LastShorthandClose) {
  auto d = testing::shorthand_declarations("beq", "eeq", "equation");
  auto s = make_state("\\beq \\eeq \\beq \\end{equation} x", false, d);
  EXPECT_EQ(s->p().last_shorthand_close, s->at("\\end"));
  s = make_state("\\beq \\eeq x", false, d);
  EXPECT_EQ(s->p().last_shorthand_close, s->at("\\eeq"));
  s = make_state("\\beq x", false, d);
  EXPECT_FALSE(s->p().last_shorthand_close);
}

// Answers are valid for one key only: once the mode changes, validate() drops what was stored
// under the old key.
TEST(ParserPrimitives, MemoKeyFollowsTheState) {
  auto s = make_state("a");
  Parser& p = s->p();
  const MemoKey start = p.memo_key();
  p.mode_stack.push_back(1);
  EXPECT_EQ(p.memo_key().mode_top, 1);
  LookaheadMemo<bool> memo;
  memo.validate(start);
  memo.answers.emplace(0, true);
  memo.validate(p.memo_key());
  EXPECT_EQ(memo.find(0), nullptr);
  // The mode is put back first, so that the region limit alone makes the keys differ.
  p.mode_stack.clear();
  p.region_limit = 0;
  EXPECT_FALSE(p.memo_key() == start);
}

// The count belongs to a position: five peeks at token 0 leave no trace once the parser peeks at
// token 1.
TEST(ProgressGuard, CountsPeeksPerPosition) {
  auto s = make_state("a b");
  Parser& p = s->p();
  for (int i = 0; i < 5; ++i)
    p.current();
  EXPECT_EQ(p.peek_count, 5u);
  p.bump();
  p.current();
  EXPECT_EQ(p.peek_pos, 1u);
  EXPECT_EQ(p.peek_count, 1u);
}

TEST(ProgressGuard, StopsANonAdvancingLoop) {
  auto s = make_state("a b");
  Parser& p = s->p();
  // Moves to position 1, so that the message is seen to report the actual position and not just
  // zero.
  p.bump();
  // 15,000,000 peeks at one position are allowed; the next one is an internal error.
  for (std::uint32_t i = 0; i < 15'000'000; ++i)
    p.current();
  EXPECT_INTERNAL_ERROR(p.current(), "parser exceeded 15000000 peeks without consuming a token at "
                                     "position 1 \xE2\x80\x94 non-advancing loop");
}

} // namespace
} // namespace quorvel::parser::grammar
