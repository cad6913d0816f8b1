/*
 * Feeds random strings of TeX fragments to the grammar's lookahead functions and compares two ways
 * of asking them. random_text fills a Text, Text::state builds a parser over it, and check_memo
 * puts the same question to one long-lived parser and to one built just for that question. The
 * test body repeats this for dollars, paired math delimiters, `\left`, `\begin`, conditionals,
 * brackets and shorthands. No expected answers are written down: the fresh parser is the
 * reference, so an error that both share goes unnoticed here.
 */
#include "parser/grammar/bracket_lookahead.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/lexer.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A lookahead scan records answers for every opener it meets, so that nested constructs cost
// one scan. Those answers must be the ones a scan started at each opener would give: asking
// every opener of a text on one grammar state, in any order, answers as asking each on a fresh
// state.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

// Openers and closers are drawn independently, so a text holds nested, crossed and unclosed
// constructs alike. Blank lines, comments, macrocode boundaries and the expl3 switches are mixed
// in because they can change what a scan may cross. `\foo` and `\endfoo` act as shorthands through
// the declarations that random_text adds.
const char* const kPieces[] = {"{",
                               "}",
                               "$",
                               "$$",
                               "\\(",
                               "\\)",
                               "\\[",
                               "\\]",
                               "[",
                               "]",
                               "\\left(",
                               "\\right)",
                               "\\begin{a}",
                               "\\end{a}",
                               "\\begin{b}",
                               "\\end{b}",
                               "\\begin{macrocode}",
                               "\\end{macrocode}",
                               "\\iffoo",
                               "\\fi",
                               "\\foo",
                               "\\endfoo",
                               "\\end{foo}",
                               "x",
                               " ",
                               "\n",
                               "\n\n",
                               "% c\n",
                               "\\ExplSyntaxOn",
                               "\\ExplSyntaxOff"};

// The tokens hold views into `text`, so a filled Text must stay where it is: a copy's tokens would
// still point into the source's string, and moving a short string can move its characters too.
struct Text {
  std::string text;
  std::vector<Token> tokens; // refer into `text`
  declarations::ParseDeclarations declarations;

  // Builds a new parser with its own prescan on each call, so no remembered answer passes from one
  // state to another.
  std::unique_ptr<Parser> state() const {
    auto p = std::make_unique<Parser>(tokens, declarations, prescan(tokens, declarations));
    p->brace_stack.push_back(0); // as if inside a group, so that a group's end can cut
    return p;
  }
};

// Fills `t` in place: its tokens refer into its text.
void random_text(std::mt19937& rng, Text& t) {
  // The declarations come first because both the lexer and the prescan read them. They make `\foo`
  // open environment foo and `\endfoo` close it; the names are stored without the backslash.
  t.declarations.begin_delimiters.emplace(tree::CompactString("foo"), tree::CompactString("foo"));
  t.declarations.end_delimiters.emplace(tree::CompactString("endfoo"), tree::CompactString("foo"));
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  // Sixty draws from thirty pieces give about two of each on average, enough for nesting while a
  // fresh scan per opener stays affordable.
  for (int n = 0; n < 60; ++n)
    t.text += kPieces[piece(rng)];
  // Lexing waits until the text is complete, since appending may reallocate the string and leave
  // earlier tokens dangling.
  t.tokens = lexer::lex(t.text, t.declarations, parser::ParseFlags{});
}

// Asks `ask` at every index where `is_opener` holds, in a random order, on one state, and
// compares each answer with a fresh state's.
template <class Answer>
void check_memo(const Text& t, std::mt19937& rng,
                const std::function<bool(const Parser&, TokenIndex)>& is_opener,
                const std::function<Answer(Parser&, TokenIndex)>& ask, const char* what) {
  // Openers are collected on a separate probe state, so finding them cannot fill the memo of the
  // state under test.
  std::vector<TokenIndex> openers;
  auto probe = t.state();
  for (TokenIndex i = 0; i < t.tokens.size(); ++i) {
    if (is_opener(*probe, i)) openers.push_back(i);
  }
  // In text order an outer opener would usually be asked first. Shuffling also lets a scan start
  // in the middle, so that an outer question later meets answers recorded from an inner one.
  std::shuffle(openers.begin(), openers.end(), rng);
  auto shared = t.state();
  for (TokenIndex i : openers) {
    auto fresh = t.state();
    EXPECT_EQ(ask(*shared, i), ask(*fresh, i)) << what << " at token " << i;
  }
}

// The text is compared with its backslash, and the kind check keeps out other tokens with the same
// spelling.
bool is_word(const Parser& p, TokenIndex i, std::string_view text) {
  return p.kind_at(i) == SyntaxKind::CONTROL_WORD && p.text_at(i) == text;
}

TEST(LookaheadMemo, AnswersDoNotDependOnWhatWasAskedBefore) {
  // A fixed seed makes a failure repeatable with the same standard library; the distribution and
  // the shuffle may give other texts with another one.
  std::mt19937 rng(7);
  for (int round = 0; round < 1000; ++round) {
    Text t;
    random_text(rng, t);
    // dollar_closer_exists takes its opener from the parser's position, so the position is set
    // before the call; match_fi below needs the same. Both dollars of a `$$` are asked, as each is
    // a token of its own.
    check_memo<bool>(
        t, rng, [](const Parser& p, TokenIndex i) { return p.kind_at(i) == SyntaxKind::DOLLAR; },
        [](Parser& p, TokenIndex i) {
          p.pos = i;
          return dollar_closer_exists(p);
        },
        "dollar");
    // Every check_memo call makes its own shared state, so answers for `\(` and `\[` are not mixed
    // on one parser here.
    for (const auto& pair : {std::pair{"\\(", "\\)"}, std::pair{"\\[", "\\]"}}) {
      const std::string_view opener = pair.first;
      const std::string_view closer = pair.second;
      check_memo<bool>(
          t, rng,
          [opener](const Parser& p, TokenIndex i) {
            return p.kind_at(i) == SyntaxKind::CONTROL_SYMBOL && p.text_at(i) == opener;
          },
          [closer](Parser& p, TokenIndex i) { return find_closer(p, i, closer); }, pair.first);
    }
    check_memo<std::optional<TokenIndex>>(
        t, rng, [](const Parser& p, TokenIndex i) { return is_word(p, i, "\\left"); },
        [](Parser& p, TokenIndex i) { return matching_right(p, i); }, "left");
    // A `\begin` without a name group, or at an expl3 position, does not count as an environment
    // opener and is left out.
    check_memo<bool>(
        t, rng,
        [](const Parser& p, TokenIndex i) {
          return is_word(p, i, "\\begin") && has_name_group(p, i) && !is_expl3_position(p, i);
        },
        [](Parser& p, TokenIndex i) { return begin_cut_by_group(p, i); }, "begin");
    // Which conditionals open is taken from the prescan and not from the spelling, because an
    // `\iffoo` inside expl3 syntax is no opener.
    check_memo<std::optional<TokenIndex>>(
        t, rng,
        [](const Parser& p, TokenIndex i) { return p.pre.conditional_openers.count(i) != 0; },
        [](Parser& p, TokenIndex i) {
          p.pos = i;
          return match_fi(p);
        },
        "conditional");
    check_memo<std::optional<TokenIndex>>(
        t, rng, [](const Parser& p, TokenIndex i) { return p.kind_at(i) == SyntaxKind::L_BRACKET; },
        [](Parser& p, TokenIndex i) { return matching_bracket(p, i); }, "bracket");
    check_memo<std::optional<TokenIndex>>(
        t, rng,
        [](const Parser& p, TokenIndex i) { return p.pre.opening_shorthands.count(i) != 0; },
        [](Parser& p, TokenIndex i) { return match_shorthand(p, i); }, "shorthand");
  }
}

} // namespace
} // namespace quorvel::parser::grammar
