/*
 * Checks the path from text to green tree at both ends. The ParseEntry tests go through the public
 * entry points and compare whole parses, fragments and cursors. The TreeBuilder tests hand token,
 * event and slice lists straight to the builder, to pin how events are replayed, that the
 * consuming build agrees with the plain one, and which malformed lists are rejected. Tokens view
 * their text, so the text has to outlive any build that uses them.
 */
#include "internal_error_matchers.hpp"
#include "parse_support.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"

#include <gtest/gtest.h>

// The parse entry points and the tree builder.
namespace quorvel::parser {
namespace {

using syntax::SyntaxKind;

Token token(SyntaxKind kind, std::string_view text) {
  return Token{text, kind};
}

TEST(ParseEntry, EmptyTextGivesAChildlessRoot) {
  const ParseOutput output = testing::parse_text("");
  EXPECT_EQ(syntax::from_raw(output.green->kind()), SyntaxKind::ROOT);
  EXPECT_EQ(output.green->child_count(), 0u);
  EXPECT_TRUE(output.errors.empty());
}

// With ExplProvision::FromText a fragment finds out from its own text whether expl3 syntax
// applies, so tree and errors must equal those of a whole parse. Three texts under four flag
// combinations give twelve comparisons; the last text has crossed environments and a stray brace,
// so that error lists are compared too.
TEST(ParseEntry, FragmentDecidingExpl3ItselfMatchesAWholeParse) {
  const char* const expl3_macrocode =
      "% \\begin{macrocode}\n\\ProvidesExplPackage{x}\n\\tl_set:Nn \\l_x_tl {a}\n% "
      "\\end{macrocode}\n";
  const char* texts[] = {
      "\\ExplSyntaxOn \\cs_new:Npn \\foo:n #1 {x} \\ExplSyntaxOff $a^2$",
      expl3_macrocode,
      "\\begin{a}\\begin{b}\\end{a} }",
  };

  const declarations::ParseDeclarations none;
  for (const char* text : texts) {
    for (const bool dtx : {false, true}) {
      for (const bool at_letter : {false, true}) {
        const ParseOutput whole = parse(text, none, {.at_letter = at_letter, .dtx = dtx});
        const ParseOutput fragment = parse_fragment(
            text, none, {.at_letter = at_letter, .dtx = dtx}, ExplProvision::FromText);
        EXPECT_TRUE(tree::green_equal(*whole.green, *fragment.green)) << text;
        EXPECT_EQ(whole.errors, fragment.errors) << text;
        // Equal trees could both have lost input, so the text is also checked to come back
        // unchanged.
        EXPECT_EQ(fragment.green->text(), text);
      }
    }
  }
}

// The addresses are compared, not just the contents: two cursors made from one output must point
// at the same green root rather than at copies.
TEST(ParseEntry, SyntaxCursorsShareTheTree) {
  const ParseOutput output = testing::parse_text("\\section{A} text");
  const tree::SyntaxNode a = output.syntax();
  const tree::SyntaxNode b = output.syntax();
  EXPECT_EQ(&a.green(), &b.green());
  EXPECT_EQ(&a.green(), output.green.get());
  EXPECT_EQ(a.text_range(), b.text_range());
  EXPECT_EQ(a.raw_kind(), b.raw_kind());
  EXPECT_EQ(a.text(), "\\section{A} text");
}

// Slice bounds are byte offsets. "aé" takes three bytes, so {0, 0, 1} is "a" and {0, 1, 3} is "é".
// One finish event is enough for two start events because the placeholder opened nothing.
TEST(TreeBuilder, ReplaysEventsAndSlices) {
  const std::vector<Token> tokens = {token(SyntaxKind::WORD, "aé"),
                                     token(SyntaxKind::WHITESPACE, " ")};
  const std::vector<TokenSlice> slices = {{0, 0, 1}, {0, 1, 3}};
  const std::vector<Event> events = {
      Event::start_node(SyntaxKind::PARAGRAPH),
      Event::slice(0),
      Event::start_node(Event::kPlaceholderKind), // an unfilled placeholder opens nothing
      Event::slice(1),
      Event::finish_node(),
      Event::token_event(1),
  };
  const tree::GreenNodeRef root = tree_builder::build(tokens, events, slices);
  EXPECT_EQ(testing::render(*root), "PARAGRAPH(a é) ␣");
  EXPECT_EQ(root->text(), "aé ");
}

// A consuming build gives the pages of large lists back while it replays them; the tree must be
// the one a build over the whole lists gives, long token texts and split words included.
TEST(TreeBuilder, ConsumingBuildOfALargeSourceGivesTheSameTree) {
  std::string text;
  const std::string long_word(40, 'w'); // kept in a block of its own, not inline
  // Six MiB of source makes lists large enough for the consuming build to have whole pages to give
  // back.
  while (text.size() < (std::size_t{6} << 20)) {
    text += "\\section{Title} some words $xy^{ab}_{c} + ab^2 \\alpha$ " + long_word +
            " % a comment that runs on\n{group \\emph{text}}\n\n";
  }
  const declarations::ParseDeclarations none;
  const std::vector<Token> tokens = lexer::lex(text, none, {});
  const grammar::GrammarOutput grammar_output = grammar::parse(tokens, none);
  // These two assertions guard the test itself: with a smaller event list or no split words, the
  // comparisons below would pass without reaching the code they are meant for.
  ASSERT_GT(grammar_output.events.size() * sizeof(Event), std::size_t{8} << 20);
  ASSERT_FALSE(grammar_output.slices.empty());
  const tree::GreenNodeRef whole =
      tree_builder::build(tokens, grammar_output.events, grammar_output.slices);

  // Works on a copy, since the consuming build takes the events over while grammar_output is
  // needed again below. The tokens are passed unmoved, so this run gives up the event list alone.
  std::vector<Event> events = grammar_output.events;
  const tree::GreenNodeRef events_freed =
      tree_builder::build_consuming(tokens, std::move(events), grammar_output.slices);
  EXPECT_TRUE(tree::green_equal(*events_freed, *whole));

  // Now both lists are handed over. `events` was moved from above and must be filled again before
  // it is used.
  std::vector<Token> tokens_copy = tokens;
  events = grammar_output.events;
  const tree::GreenNodeRef both_freed = tree_builder::build_consuming(
      std::move(tokens_copy), std::move(events), grammar_output.slices);
  EXPECT_TRUE(tree::green_equal(*both_freed, *whole));
  EXPECT_EQ(both_freed->text(), text);
}

TEST(TreeBuilder, EmptyEventsGiveAChildlessRoot) {
  const tree::GreenNodeRef root = tree_builder::build({}, {});
  EXPECT_EQ(syntax::from_raw(root->kind()), SyntaxKind::ROOT);
  EXPECT_EQ(root->child_count(), 0u);
}

// Each list breaks one rule. With the single three-byte token "aé", the slices in turn end before
// they start, end between the two bytes of é, run to byte 4, and name token 1, which does not
// exist.
TEST(TreeBuilder, BrokenEventListsAreInternalErrors) {
  const std::vector<Token> tokens = {token(SyntaxKind::WORD, "aé")};
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, {Event::token_event(1)}), "out of bounds");
  const std::vector<Event> one_slice = {Event::slice(0)};
  const std::vector<TokenSlice> backwards = {{0, 2, 1}};
  const std::vector<TokenSlice> inside_character = {{0, 0, 2}}; // inside é
  const std::vector<TokenSlice> past_the_token = {{0, 0, 4}};
  const std::vector<TokenSlice> past_the_tokens = {{1, 0, 1}};
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, one_slice, backwards), "slice");
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, one_slice, inside_character), "slice");
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, one_slice, past_the_token), "slice");
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, one_slice, past_the_tokens), "out of bounds");
  // The slice list is left out here, so even index 0 is out of range.
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, one_slice), "slice index out of bounds");
  // Node events must balance: a finish needs an open node, and a start needs its finish before the
  // list ends. ROOT is refused as an inner node because the builder supplies the root itself.
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, {Event::finish_node()}),
                        "without an open node");
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, {Event::start_node(SyntaxKind::GROUP)}),
                        "left open");
  EXPECT_INTERNAL_ERROR(tree_builder::build(tokens, {Event::start_node(SyntaxKind::ROOT)}),
                        "no inner");
}

} // namespace
} // namespace quorvel::parser
