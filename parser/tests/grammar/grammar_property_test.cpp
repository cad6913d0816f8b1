/*
 * Feeds random sequences of LaTeX fragments to the lexer and grammar and checks rules that must
 * hold for any input, valid or not. Each round draws a text, two lexer flags and a set of
 * declarations, then runs the grammar on the tokens to inspect its raw events. `events_are_sound`
 * replays those events against the token list. The same input then goes through `parse` and
 * `parse_fragment`, whose trees and errors must agree with each other and with the first run.
 */
#include "parse_support.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// For random LaTeX-like texts in every mode and with declarations that add shorthand and
// verbatim environments, the grammar's events nest, cover every token once and in order, and
// the tree gives back the text, through both entry points.
namespace quorvel::parser {
namespace {

using syntax::SyntaxKind;

// Pieces that meet the grammar's constructs, their openers without closers and the reverse.
const char* const kPieces[] = {"{",
                               "}",
                               "[",
                               "]",
                               "$",
                               "$$",
                               "\\(",
                               "\\)",
                               "\\[",
                               "\\]",
                               "\\begin{a}",
                               "\\end{a}",
                               "\\begin{b}",
                               "\\end{b}",
                               "\\begin{equation}",
                               "\\end{equation}",
                               "\\begin{tikzpicture}",
                               "\\end{tikzpicture}",
                               "\\begin{verbatim}",
                               "\\end{verbatim}",
                               "\\begin{myverb}",
                               "\\end{myverb}",
                               "\\begin",
                               "\\end",
                               "\\foo",
                               "\\endfoo",
                               "\\end{foo}",
                               "\\left(",
                               "\\right)",
                               "\\left",
                               "\\right",
                               "^",
                               "_",
                               "x",
                               "ab",
                               "é",
                               "€x",
                               ";",
                               "*",
                               " ",
                               "\n",
                               "\n\n",
                               "% c\n",
                               "%",
                               "\\ifx",
                               "\\iffoo",
                               "\\else",
                               "\\or",
                               "\\fi",
                               "\\def",
                               "\\newcommand",
                               "\\newcommand\\x",
                               "#1",
                               "#",
                               "&",
                               "\\\\",
                               "\\\\[1pt]",
                               "\\verb|x|",
                               "\\ExplSyntaxOn",
                               "\\ExplSyntaxOff",
                               "\\cs_new:Npn",
                               "\\tl_if_empty:nTF",
                               "\\foo:",
                               "\\item",
                               "\\section",
                               "\\frac",
                               "\\big",
                               "~",
                               "\\x",
                               "%    \\begin{macrocode}\n",
                               "%    \\end{macrocode}\n",
                               "%<*x>",
                               "\\href{a%b}",
                               "\\makeatletter",
                               "\\text{",
                               "@"};

// Pieces are joined without separators, so neighbours can fuse into tokens that are not in the
// list: `\foo` and `x` become `\foox`, and two single dollars become `$$`.
std::string random_text(std::mt19937& rng) {
  // Both bounds are inclusive: a text has 0 to 40 pieces, so the empty text is tested too.
  std::uniform_int_distribution<std::size_t> length(0, 40);
  // The upper bound is the last valid index; without the `- 1` the draw could land one past the
  // end of the array.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string text;
  for (std::size_t n = length(rng); n > 0; --n)
    text += kPieces[piece(rng)];
  return text;
}

// Two independent draws give four combinations. The pieces are the same in all of them, so `\foo`
// or `\begin{myverb}` is special in some rounds and ordinary in others.
declarations::ParseDeclarations random_declarations(std::mt19937& rng) {
  declarations::ParseDeclarations d;
  // Opener and closer are declared together, so no round has one without the other.
  if (rng() % 2 == 0) {
    d.begin_delimiters.emplace(tree::CompactString("foo"), tree::CompactString("foo"));
    d.end_delimiters.emplace(tree::CompactString("endfoo"), tree::CompactString("foo"));
  }
  if (rng() % 2 == 0) {
    d.verbatim_environments.emplace(tree::CompactString("myverb"),
                                    std::vector<semantic::ArgSpec>{});
  }
  return d;
}

// The events nest, open no ROOT, and take every token once and in order, whole or as slices that
// cover it. Unfilled placeholders open nothing.
::testing::AssertionResult events_are_sound(const std::vector<Token>& tokens,
                                            const std::vector<Event>& events,
                                            const std::vector<TokenSlice>& slices) {
  // Counts open nodes. It is unsigned, so the FinishNode case must test for zero before
  // subtracting; otherwise a surplus close would wrap to a huge depth.
  std::size_t depth = 0;
  std::size_t next = 0;    // the token to be taken next
  std::uint32_t taken = 0; // bytes of it taken by slices so far
  for (std::size_t e = 0; e < events.size(); ++e) {
    const Event& event = events[e];
    switch (event.tag) {
    case Event::Tag::StartNode:
      // Leaves before the kind check and without raising the depth, so a FinishNode meant for an
      // unfilled placeholder would be counted against another node or fail.
      if (event.is_placeholder()) break;
      if (!syntax::is_node_kind(event.kind) || event.kind == SyntaxKind::ROOT) {
        return ::testing::AssertionFailure() << "event " << e << " starts a bad kind";
      }
      ++depth;
      break;
    case Event::Tag::FinishNode:
      if (depth == 0) return ::testing::AssertionFailure() << "event " << e << " closes nothing";
      --depth;
      break;
    case Event::Tag::Token:
      // A whole token may not be taken while slices have used up part of it, hence the test on
      // `taken` as well as on the index.
      if (event.token != next || taken != 0) {
        return ::testing::AssertionFailure()
               << "event " << e << " takes token " << event.token << ", expected " << next;
      }
      ++next;
      break;
    case Event::Tag::TokenSlice: {
      // For this tag `event.token` is an index into `slices`, not into `tokens`; the slice itself
      // names the token it cuts.
      if (event.token >= slices.size()) {
        return ::testing::AssertionFailure() << "event " << e << " names no slice";
      }
      const TokenSlice& slice = slices[event.token];
      // Starting exactly at `taken` rules out gaps and overlaps, and an empty slice is refused.
      // Only a WORD may be cut, as scripts do: `ab` before `^` is taken as 0..1 and 1..2.
      if (slice.token != next || slice.start != taken || slice.end <= slice.start ||
          tokens[next].kind != SyntaxKind::WORD) {
        return ::testing::AssertionFailure() << "event " << e << " is a bad slice";
      }
      taken = slice.end;
      // For `ab`, `taken` goes from 1 to 2, which equals the size, so the next token is due and
      // the count restarts. A slice that runs past the end never meets this equality, so `next`
      // stays behind and a later check fails.
      if (taken == tokens[next].text().size()) {
        ++next;
        taken = 0;
      }
      break;
    }
    }
  }
  if (depth != 0) return ::testing::AssertionFailure() << depth << " nodes left open";
  // Catches events that stop early, which no single event could reveal. An empty token list with
  // no events passes.
  if (next != tokens.size() || taken != 0) {
    return ::testing::AssertionFailure() << "tokens from " << next << " on were not taken";
  }
  return ::testing::AssertionSuccess();
}

TEST(GrammarProperty, EventsCoverTheTokensAndTheTreeIsLossless) {
  // The fixed seed makes a failure repeatable. All draws share this generator, so adding a piece
  // or changing the order of draws changes the texts of later rounds.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(rng);
    // This flag and `dtx` must reach all three calls below unchanged, or the comparisons would be
    // between different readings of the text.
    const bool at_letter = rng() % 2 == 0;
    const bool dtx = rng() % 2 == 0;
    const declarations::ParseDeclarations declarations = random_declarations(rng);
    const std::vector<Token> tokens =
        lexer::lex(text, declarations, {.at_letter = at_letter, .dtx = dtx});
    // Runs the grammar directly, because the events and slices checked next are part of its
    // output.
    const grammar::GrammarOutput grammar_output = grammar::parse(tokens, declarations);
    // ASSERT ends the test at the first bad round, and the text is printed so that the input can
    // be tried alone.
    ASSERT_TRUE(events_are_sound(tokens, grammar_output.events, grammar_output.slices)) << text;
    for (const ParseError& error : grammar_output.errors) {
      // Equal offsets are allowed, since an error may mark a bare position, even the very end of
      // the text.
      ASSERT_LE(error.start, error.end) << text;
      ASSERT_LE(error.end, text.size()) << text;
    }
    const ParseOutput output = parse(text, declarations, {.at_letter = at_letter, .dtx = dtx});
    ASSERT_EQ(output.green->text(), text);
    ASSERT_EQ(output.errors, grammar_output.errors) << text;
    // A fragment that decides expl3 syntax from its own text is parsed as a whole text.
    const ParseOutput fragment = parse_fragment(
        text, declarations, {.at_letter = at_letter, .dtx = dtx}, ExplProvision::FromText);
    // Compares the trees' content, not their addresses. Equal text alone would not do, as two
    // trees of different shape can hold the same text.
    ASSERT_TRUE(tree::green_equal(*fragment.green, *output.green)) << text;
    ASSERT_EQ(fragment.errors, output.errors) << text;
  }
}

} // namespace
} // namespace quorvel::parser
