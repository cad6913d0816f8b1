/*
 * Checks the matchers that collect an expl3 function's arguments, by feeding them short texts and
 * comparing what they gathered. Most tests build a parser state from a text, let run_call push one
 * cursor through a sequence of matchers, and look at the outcome and sometimes at the collected
 * elements rendered as strings. Conditions that the text alone does not express, such as an
 * enclosing group or ignored braces, are written into the parser before the call. The last two
 * tests work one level lower, on the cursor's run merging and on the memo behind matching_brace.
 */
#include "grammar_fixture.hpp"
#include "parser/grammar/expl3.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar::expl3 {
namespace {

using testing::make_state;
using testing::State;

// One matcher per letter: `s` single, `b` braced, `p` parameter text.
struct CallResult {
  MatchOutcome outcome;
  std::vector<std::string> elements; // "S:\foo", "R:#1", "G:{x}"
  TokenIndex position;
};

// A single element is shown by its first token alone, while groups and runs join the tokens from
// start up to but not including end. Whitespace inside a group therefore shows up in the string,
// as in `G:{ ... }`.
std::string render(const State& s, const Expl3Element& e) {
  std::string out;
  switch (e.kind) {
  case Expl3Element::Kind::Single:
    return "S:" + std::string(s.tokens[e.start].text());
  case Expl3Element::Kind::BraceGroup:
    out = "G:";
    break;
  case Expl3Element::Kind::Run:
    out = "R:";
    break;
  }
  for (TokenIndex i = e.start; i < e.end; ++i)
    out += s.tokens[i].text();
  return out;
}

// The cursor starts at token 1, just past the function's own control word, and limit is exclusive,
// defaulting to the token count. One cursor serves the whole sequence, so each matcher continues
// where the one before it stopped.
CallResult run_call(State& s, std::string_view classes, std::optional<TokenIndex> limit = {}) {
  Parser& p = s.p();
  const auto count = static_cast<TokenIndex>(s.tokens.size());
  Expl3Cursor cursor{{}, p, 1, limit.value_or(count)};
  MatchOutcome outcome = MatchOutcome::Taken;
  for (char c : classes) {
    outcome = c == 's'   ? match_single(cursor)
              : c == 'b' ? match_braced(cursor)
                         : match_parameter_text(cursor);
    // Later letters are not tried after a Stop or Fail, but elements gathered so far stay in the
    // result. `bbb` over `{x} {a}` and a blank line ends with two elements and the third matcher's
    // outcome.
    if (outcome != MatchOutcome::Taken) break;
  }
  CallResult r{outcome, {}, cursor.position};
  for (const auto& e : cursor.elements)
    r.elements.push_back(render(s, e));
  return r;
}

const MatchOutcome kTaken = MatchOutcome::Taken;
const MatchOutcome kStop = MatchOutcome::Stop;
const MatchOutcome kFail = MatchOutcome::Fail;

TEST(Expl3Matchers, Calls) {
  struct Case {
    const char* what;
    const char* text; // the function's control word is token 0
    const char* classes;
    bool inside_group;
    MatchOutcome outcome;
    // Compared for failing calls too, so it lists what was collected before the failure: `#12`
    // fails as a parameter but leaves `R:#` behind.
    std::vector<std::string> elements;
  };
  // Many rows differ from a neighbour in one condition, which shows what decides the outcome.
  // After a full-line comment, for example, `x` gives Stop, `{b}` gives Taken and `\bar` gives
  // Fail.
  const Case cases[] = {
      {"definition",
       "\\cs_new:Npn \\foo #1 #2 { ... }",
       "spb",
       false,
       kTaken,
       {"S:\\foo", "R:#1", "R:#2", "G:{ ... }"}},
      {"parameter text ends before `{` without taking it",
       "\\cs_new:Npn \\foo #1{x}",
       "sp",
       false,
       kTaken,
       {"S:\\foo", "R:#1"}},
      {"empty parameter text",
       "\\cs_new:Npn \\foo {x}",
       "spb",
       false,
       kTaken,
       {"S:\\foo", "G:{x}"}},
      {"parameter text of words and symbols",
       "\\cs_new:Npn \\foo #1 \\q_stop , {x}",
       "spb",
       false,
       kTaken,
       {"S:\\foo", "R:#1", "S:\\q_stop", "R:,", "G:{x}"}},
      {"blank line outside a group: no call",
       "\\tl_if_empty:nTF {x} {a}\n\nx",
       "bbb",
       false,
       kFail,
       {"G:{x}", "G:{a}"}},
      {"blank line inside a group: the call stops",
       "\\tl_if_empty:nTF {x} {a}\n\nx",
       "bbb",
       true,
       kStop,
       {"G:{x}", "G:{a}"}},
      {"a tilde before the blank line: the call stops",
       "\\foo:nn {a} ~\n\nx",
       "bb",
       false,
       kStop,
       {"G:{a}"}},
      {"blank line, then the end of the tokens", "\\foo:nn {a}\n\n", "bb", false, kFail, {"G:{a}"}},
      {"full-line comment, then no group: stop",
       "\\foo:nn {a}\n% c\n x",
       "bb",
       false,
       kStop,
       {"G:{a}"}},
      {"full-line comment, then a group: taken",
       "\\foo:nn {a}\n% c\n {b}",
       "bb",
       false,
       kTaken,
       {"G:{a}", "G:{b}"}},
      {"comment lines documenting the next command",
       "\\foo:nn {a}\n% c\n\\bar",
       "bb",
       false,
       kFail,
       {"G:{a}"}},
      {"trailing comment on the call's line",
       "\\foo:nn {a} % c\n {b}",
       "bb",
       false,
       kTaken,
       {"G:{a}", "G:{b}"}},
      {"`\\begin` without expl3 syntax is a barrier",
       "\\exp_args:NV \\begin{x}",
       "s",
       false,
       kFail,
       {}},
      {"`\\begin` after \\ExplSyntaxOn",
       "\\ExplSyntaxOn \\begin",
       "s",
       false,
       kTaken,
       {"S:\\begin"}},
      {"group containing \\ExplSyntaxOff", "\\foo:n {\\ExplSyntaxOff}", "b", false, kFail, {}},
      {"unmatched `{`", "\\foo:n {a", "b", false, kFail, {}},
      {"not a group", "\\foo:n a", "b", false, kFail, {}},
      {"parameter digit must be one byte", "\\foo:N #12", "s", false, kFail, {"R:#"}},
      {"doubled hash", "\\foo:N ##2", "s", false, kTaken, {"R:##2"}},
      {"hash, then no digit", "\\foo:N #x", "s", false, kFail, {"R:#"}},
      {"one-character word", "\\foo:NN a \xc3\xa9", "ss", false, kTaken, {"R:a", "R:\xc3\xa9"}},
      {"longer word", "\\foo:N ab", "s", false, kFail, {}},
      {"braced single argument", "\\foo:N {ab}", "s", false, kTaken, {"G:{ab}"}},
      {"`\\\\` is a barrier", "\\foo:N \\\\", "s", false, kFail, {}},
      {"other control symbols are runs", "\\foo:N \\{", "s", false, kTaken, {"R:\\{"}},
      {"`\\[` with a closer is a barrier", "\\foo:N \\[ x \\]", "s", false, kFail, {}},
      {"`\\[` without a closer", "\\foo:N \\[ x", "s", false, kTaken, {"R:\\["}},
      {"conditional opener in parameter text",
       "\\cs_new:Npn \\foo \\ifnum {x}",
       "sp",
       false,
       kFail,
       {"S:\\foo"}},
      {"`$` in parameter text", "\\cs_new:Npn \\foo $ {x}", "sp", false, kFail, {"S:\\foo"}},
      {"`}` in parameter text", "\\cs_new:Npn \\foo } {x}", "sp", false, kFail, {"S:\\foo"}},
      {"tilde is a space", "\\foo:nn {a}~{b}", "bb", false, kTaken, {"G:{a}", "G:{b}"}},
      {"running out of tokens", "\\foo:nn {a}", "bb", false, kFail, {"G:{a}"}},
  };
  for (const auto& c : cases) {
    auto s = make_state(c.text);
    // An entry on the brace stack makes the matchers see an enclosing group although the text
    // opens none. That alone turns the blank line after `{x} {a}` from Fail into Stop.
    if (c.inside_group) s->p().brace_stack.push_back(0);
    auto r = run_call(*s, c.classes);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.elements, c.elements) << c.what;
  }
}

TEST(Expl3Matchers, MarginsAndGuardsEndArguments) {
  // Only the outcome is compared here. A `{b}` follows the margin or the guard on the second line,
  // yet it is not accepted as the second argument.
  auto s = make_state("\\foo:nn {a}\n% {b}", /*dtx=*/true);
  EXPECT_EQ(run_call(*s, "bb").outcome, kFail);
  s = make_state("\\foo:nn {a}\n%<*x>{b}", /*dtx=*/true);
  EXPECT_EQ(run_call(*s, "bb").outcome, kFail);
}

TEST(Expl3Matchers, Limits) {
  // A group whose `}` lies at or beyond the limit.
  auto s = make_state("\\foo:n {a}");
  EXPECT_EQ(run_call(*s, "b", s->at("}")).outcome, kFail);
  // Because the limit is exclusive, one index past the `}` is the smallest limit that lets the
  // group match.
  EXPECT_EQ(run_call(*s, "b", s->at("}") + 1).outcome, kTaken);
}

TEST(Expl3Matchers, IgnoredBraces) {
  // In a macrocode region a `}` without partner is an ordinary token of the parameter text.
  auto s = make_state("\\cs_new:Npn \\foo #1 } {x}");
  // The set holds token indices and must be filled before the call. Without this entry a `}` in
  // parameter text makes the call fail, as the table in Calls shows.
  s->p().ignored_braces.insert(s->at("}"));
  auto r = run_call(*s, "spb");
  EXPECT_EQ(r.outcome, kTaken);
  EXPECT_EQ(r.elements, (std::vector<std::string>{"S:\\foo", "R:#1", "R:}", "G:{x}"}));

  // An ignored `{` is no braced argument.
  s = make_state("\\foo:n {x");
  s->p().ignored_braces.insert(s->at("{"));
  EXPECT_EQ(run_call(*s, "b").outcome, kFail);
}

TEST(Expl3Matchers, ShorthandsAreBarriers) {
  auto d = testing::shorthand_declarations("beq", "eeq", "equation");
  auto s = make_state("\\foo:N \\beq x \\eeq", false, d);
  EXPECT_EQ(run_call(*s, "s").outcome, kFail);
  // The call above ends at `\beq` and never reaches `\eeq`, so the closing shorthand is asked
  // about directly.
  EXPECT_TRUE(is_barrier_word(s->p(), s->at("\\eeq")));
  EXPECT_FALSE(is_barrier_word(s->p(), s->at("\\foo:N")));
}

TEST(Expl3Cursor, PushRunExtendsOnlyAdjacentRuns) {
  auto s = make_state("a b c");
  // The text is five tokens, with the blanks at 1 and 3. Pushing 0 and 1 gives one run [0, 2); 3
  // does not touch it and opens a second run [3, 4), which leaves the position at 4.
  Expl3Cursor cursor{{}, s->p(), 0, 5};
  cursor.push_run(0);
  cursor.push_run(1);
  cursor.push_run(3);
  ASSERT_EQ(cursor.elements.size(), 2u);
  EXPECT_EQ(cursor.elements[0].end, 2u);
  EXPECT_EQ(cursor.elements[1].start, 3u);
  EXPECT_EQ(cursor.position, 4u);
  cursor.elements.push_back({Expl3Element::Kind::Single, 4, 5});
  // Token 5 starts exactly where the last element ends, but that element is a Single, so a new run
  // is added: two runs, the Single and this one make four.
  cursor.push_run(5);
  EXPECT_EQ(cursor.elements.size(), 4u);
}

TEST(MatchingBrace, MemoisedOverTheRegion) {
  // { { } { } } }
  auto s = make_state("{{}{}}}{");
  Parser& p = s->p();
  // The scan starts at the brace asked about, not at the start of the text, so the memo can answer
  // for later braces but not for earlier ones.
  EXPECT_EQ(matching_brace(p, 1), 2u);
  EXPECT_EQ(p.brace_memo.scan_start, 1u);
  EXPECT_EQ(matching_brace(p, 3), 4u); // answered by the memo
  EXPECT_EQ(p.brace_memo.scan_start, 1u);
  EXPECT_EQ(matching_brace(p, 0), 5u); // before the scan start: rebuilt
  EXPECT_EQ(p.brace_memo.scan_start, 0u);
  EXPECT_EQ(matching_brace(p, 7), std::nullopt); // no partner

  // A new region generation or limit rebuilds the memo.
  p.ignored_braces.insert(2);
  // With the `}` at 2 ignored, 3 pairs with 4 and the brace at 1 now closes at 5. The generation
  // is raised together with the change to the set.
  p.region_generation += 1;
  EXPECT_EQ(matching_brace(p, 1), 5u);
  // The limit changes without a new generation and must still be noticed: tokens 0 to 3 hold no
  // usable `}`, so the earlier answer 5 no longer applies.
  p.region_limit = 4;
  EXPECT_EQ(matching_brace(p, 1), std::nullopt);
}

} // namespace
} // namespace quorvel::parser::grammar::expl3
