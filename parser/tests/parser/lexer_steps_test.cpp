// The lexer's supporting scans and classification functions on their own.
#include "lexer_test_support.hpp"
#include "parser/lexer_steps.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::parser::lexer::testing {
namespace {

using semantic::ArgSpec;

// The result is a length in bytes that counts both delimiters and leaves out what follows them:
// `|a b|c` gives 1 + 3 + 1 = 5. Failure is nullopt, never zero, so a caller can tell it from a
// match.
TEST(LexerSteps, ScanDelimitedVerb) {
  EXPECT_EQ(scan_delimited_verb("|a b|c"), 5u);
  EXPECT_EQ(scan_delimited_verb("||"), 2u);
  // A delimiter is a whole character, not a byte: `é` takes two bytes in UTF-8, so the sum is 2 +
  // 1 + 2.
  EXPECT_EQ(scan_delimited_verb("éxé"), 5u);
  EXPECT_EQ(scan_delimited_verb("|a\n|"), std::nullopt); // the twin must be on the line
  EXPECT_EQ(scan_delimited_verb("|a\r|"), std::nullopt);
  EXPECT_EQ(scan_delimited_verb("|abc"), std::nullopt);
  EXPECT_EQ(scan_delimited_verb(" a "), std::nullopt);               // white space never delimits
  EXPECT_EQ(scan_delimited_verb("\xC2\xA0x\xC2\xA0"), std::nullopt); // nor does U+00A0
  EXPECT_EQ(scan_delimited_verb(""), std::nullopt);
  EXPECT_EQ(scan_delimited_verb("|"), std::nullopt);
}

// The second argument is the closer of the outer group, and the result is the offset just past it.
// Other groups inside are matched on the way: in `{a{b}[c]}d` the first `}` closes only `{b}`, and
// the outer one ends at byte 9.
TEST(LexerSteps, MatchGroup) {
  EXPECT_EQ(match_group("{a}b", '}'), 3u);
  EXPECT_EQ(match_group("{a{b}[c]}d", '}'), 9u);
  EXPECT_EQ(match_group("[a{]}]x", ']'), 6u);  // the `]` inside braces is ignored
  EXPECT_EQ(match_group("{a\\}b}", '}'), 6u);  // an escaped closer does not count
  EXPECT_EQ(match_group("{a\n\nb}", '}'), 6u); // groups may span lines
  // An inner `[` must be closed too: the `}` after it does not end the outer group.
  EXPECT_EQ(match_group("{a[b}", '}'), std::nullopt);
  EXPECT_EQ(match_group("{a", '}'), std::nullopt);
  // The backslash is the last byte, so there is nothing for it to escape and the scan must stop at
  // the end.
  EXPECT_EQ(match_group("{a\\", '}'), std::nullopt);
}

// The result is the offset after the last argument taken, with blanks counted only when an
// argument follows them. In ` [a] {b}c` the optional argument ends at 4, the blank at 5 and the
// required one at 8.
TEST(LexerSteps, SkipArguments) {
  const std::vector<ArgSpec> opt_req = {ArgSpec::opt(), ArgSpec::req()};
  EXPECT_EQ(skip_arguments(" [a] {b}c", opt_req), 8u);
  EXPECT_EQ(skip_arguments(" {b} x", opt_req), 4u); // the absent optional is passed over
  EXPECT_EQ(skip_arguments("  x", opt_req), 0u);    // blanks before nothing stay
  EXPECT_EQ(skip_arguments("[a{]}] {b}", opt_req), 10u);
  EXPECT_EQ(skip_arguments("[a {b}", opt_req), 0u); // an unclosed group stops the skipping
  // With no specifications nothing is taken, even when a group stands right there.
  EXPECT_EQ(skip_arguments("{b}", {}), 0u);
  // A required argument may stand on the next line, as the grammar takes it; a blank line
  // ends the arguments, and an optional one stays on its line.
  const std::vector<ArgSpec> req_req = {ArgSpec::req(), ArgSpec::req()};
  // Two arguments are asked for, so `{c}` is left alone: 3 bytes, then the line break and two
  // blanks, then 3 more make 9.
  EXPECT_EQ(skip_arguments("{a}\n  {b}{c}", req_req), 9u);
  EXPECT_EQ(skip_arguments("{a}\r\n{b}", req_req), 8u);
  EXPECT_EQ(skip_arguments("{a}\n\n{b}", req_req), 3u);
  // The line break and the blank are given back when no group follows, so the result stays at the
  // end of `{a}`.
  EXPECT_EQ(skip_arguments("{a}\n x", req_req), 3u);
  EXPECT_EQ(skip_arguments("\n[a]{b}", opt_req), 0u);
}

// The argument comes back as a code point, so `é` is one value although it takes two bytes. A
// star, blanks, braces and the backslash before the character are all optional around it.
TEST(LexerSteps, ShortVerbArgument) {
  EXPECT_EQ(short_verb_argument("{\\|}"), U'|');
  EXPECT_EQ(short_verb_argument("*{ \\+ }"), U'+');
  EXPECT_EQ(short_verb_argument(" \\!"), U'!');
  EXPECT_EQ(short_verb_argument("{\\é}"), U'é');
  // Braces must hold exactly one character, so the extra `x` rejects the whole argument.
  EXPECT_EQ(short_verb_argument("{\\|x}"), std::nullopt);
  // fancyvrb's and listings' options, and listings' character named as itself.
  EXPECT_EQ(short_verb_argument("[frame=single]{\\|}"), U'|');
  EXPECT_EQ(short_verb_argument("[x] !"), U'!');
  EXPECT_EQ(short_verb_argument("{|}"), U'|');
  // The options must close on their own line, unlike the groups that match_group takes.
  EXPECT_EQ(short_verb_argument("[x\n]!"), std::nullopt);
  EXPECT_EQ(short_verb_argument("}"), std::nullopt);
  // A word after the name (`\string\lstMakeShortInline first` in a message) names nothing.
  EXPECT_EQ(short_verb_argument(" first"), std::nullopt);
  EXPECT_EQ(short_verb_argument("1"), std::nullopt);
  EXPECT_EQ(short_verb_argument("%"), std::nullopt);
  EXPECT_EQ(short_verb_argument(" \n!"), std::nullopt);
  EXPECT_EQ(short_verb_argument("\\\n"), std::nullopt);
  // The text may end right after the backslash, as it does while the command is being typed; that
  // is no argument.
  EXPECT_EQ(short_verb_argument("{\\"), std::nullopt);
  EXPECT_EQ(short_verb_argument(""), std::nullopt);
}

// The name is returned without the blanks around it. A line break is accepted after the options,
// as the second case shows, but not directly after the command.
TEST(LexerSteps, ClassArgument) {
  EXPECT_EQ(class_argument("{ltxdoc}"), "ltxdoc");
  EXPECT_EQ(class_argument(" [a,b] \n {\tl3doc }"), "l3doc");
  EXPECT_EQ(class_argument("\n{ltxdoc}"), std::nullopt); // only blanks before the argument
  EXPECT_EQ(class_argument("[a{ltxdoc}"), std::nullopt);
  EXPECT_EQ(class_argument("{ltxdoc"), std::nullopt);
  EXPECT_EQ(class_argument("x"), std::nullopt);
}

// Two things count: the text `\ProvidesExpl` anywhere, as a prefix of a longer name too, or a
// `%<@@=...>` guard that starts a line.
TEST(LexerSteps, ContainsProvidesExpl) {
  EXPECT_TRUE(contains_provides_expl("\\ProvidesExplPackage{x}"));
  EXPECT_TRUE(contains_provides_expl("a\n%<@@=foo>\n"));
  EXPECT_TRUE(contains_provides_expl("%<@@=foo>"));
  // Blanks and a CRLF after the guard's `>` do not spoil the match.
  EXPECT_TRUE(contains_provides_expl("a\r\n%<@@=x> \r\n"));
  EXPECT_FALSE(contains_provides_expl("\\ProvidesExp"));
  EXPECT_FALSE(contains_provides_expl("x%<@@=foo>"));   // not at a line start
  EXPECT_FALSE(contains_provides_expl("%<@@=foo\n>"));  // the `>` must be on the line
  EXPECT_FALSE(contains_provides_expl("a\r%<@@=foo>")); // a lone CR splits no line
  EXPECT_FALSE(contains_provides_expl(""));
  // Long texts are scanned 16 bytes at a time: the pattern at every offset, also at the end.
  for (std::size_t pad = 0; pad < 40; ++pad) {
    // The filler repeats the pattern's last letter and pads from 0 to 39 bytes, so the 13-byte
    // pattern crosses block borders: with a pad of 10 it covers bytes 10 to 22.
    const std::string filler(pad, 'l');
    EXPECT_TRUE(contains_provides_expl(filler + "\\ProvidesExpl" + filler)) << pad;
    // Each of the 64 backslashes could start the pattern, so the scan must go on after a false
    // start.
    EXPECT_TRUE(contains_provides_expl(std::string(64, '\\') + filler + "\\ProvidesExpl")) << pad;
    // Only the last letter differs, so a comparison that stops one byte early would fail here.
    EXPECT_FALSE(contains_provides_expl(filler + "\\ProvidesExpL" + std::string(64, 'l'))) << pad;
  }
}

TEST(LexerSteps, Classify) {
  using K = SyntaxKind;
  // `cw` is the length of the control word at the start of `rest`; zero stands for none and also
  // clears the flag passed before it.
  const auto c = [](std::string_view rest, std::size_t cw = 0, bool expl3 = false) {
    return classify(rest, cw != 0, cw, expl3);
  };
  EXPECT_EQ(c(" \t x"), std::pair(K::WHITESPACE, std::size_t{3}));
  EXPECT_EQ(c("\r\nx"), std::pair(K::NEWLINE, std::size_t{2}));
  EXPECT_EQ(c("\rx"), std::pair(K::NEWLINE, std::size_t{1}));
  EXPECT_EQ(c("%ab\ncd"), std::pair(K::COMMENT, std::size_t{3}));
  EXPECT_EQ(c("_a"), std::pair(K::UNDERSCORE, std::size_t{1}));
  // Under expl3 syntax the underscore is a word character, so it joins the letters instead of
  // being a token of its own.
  EXPECT_EQ(c("_a b", 0, true), std::pair(K::WORD, std::size_t{2}));
  EXPECT_EQ(c("a_b", 0, true), std::pair(K::WORD, std::size_t{3}));
  EXPECT_EQ(c("a_b"), std::pair(K::WORD, std::size_t{1}));
  EXPECT_EQ(c("\\verb+x+y", 5), std::pair(K::VERB, std::size_t{8}));
  // The star belongs to the command, so the delimiter is the `+` after it: 5 + 1 + 3 = 9.
  EXPECT_EQ(c("\\verb*+x+y", 5), std::pair(K::VERB, std::size_t{9}));
  // No delimiter follows the star, so the token falls back to the five bytes of the control word
  // and leaves the star for the next one.
  EXPECT_EQ(c("\\verb*\n", 5), std::pair(K::CONTROL_WORD, std::size_t{5}));
  EXPECT_EQ(c("\\section{", 8), std::pair(K::CONTROL_WORD, std::size_t{8}));
  EXPECT_EQ(c("\\"), std::pair(K::CONTROL_SYMBOL, std::size_t{1}));
  // The backslash takes a CRLF whole; splitting it would leave a lone `\n` as a second line break.
  EXPECT_EQ(c("\\\r\n"), std::pair(K::CONTROL_SYMBOL, std::size_t{3}));
  EXPECT_EQ(c("\\\n"), std::pair(K::CONTROL_SYMBOL, std::size_t{2}));
  // One character after the backslash is taken, however long: `€` has three bytes, which makes 4.
  EXPECT_EQ(c("\\€x"), std::pair(K::CONTROL_SYMBOL, std::size_t{4}));
  EXPECT_EQ(c("é|x y"), std::pair(K::WORD, std::size_t{4}));
}

// `@` stays outside control words even after `\makeatletter`: `\x@y` still splits into `\x` and
// `@y`, since no token changes how later ones are read.
TEST(LexerSteps, LexPlainUsesAsciiLettersAndNoState) {
  std::vector<Token> out;
  lex_plain("[\\a@b_c\\makeatletter\\x@y]", out);
  EXPECT_EQ(to_toks(out), (std::vector<Tok>{{LK, "["},
                                            {CW, "\\a"},
                                            {WORD, "@b"},
                                            {US, "_"},
                                            {WORD, "c"},
                                            {CW, "\\makeatletter"},
                                            {CW, "\\x"},
                                            {WORD, "@y"},
                                            {RK, "]"}}));
  out.clear();
  lex_plain("\\verb|x|%y", out); // \verb is part of the ordinary classification
  EXPECT_EQ(to_toks(out), (std::vector<Tok>{{VERB, "\\verb|x|"}, {COMMENT, "%y"}}));
}

// The function maps the current context and the token just read to the context for the next token.
// A control word sets it afresh, while other kinds either keep it or reset it to Neutral.
TEST(LexerSteps, NextContext) {
  using C = LexContext;
  EXPECT_EQ(next_context(C::Neutral, CW, "\\left"), C::AfterDelimiter);
  EXPECT_EQ(next_context(C::Neutral, CW, "\\right"), C::AfterDelimiter);
  EXPECT_EQ(next_context(C::Neutral, CW, "\\newcommand"), C::AfterDefinition);
  EXPECT_EQ(next_context(C::Neutral, CW, "\\romannumeral"), C::NumberExpected);
  EXPECT_EQ(next_context(C::Neutral, CW, "\\the"), C::NumberExpected);
  EXPECT_EQ(next_context(C::Neutral, CW, "\\expandafter"), C::LiteralNext);
  EXPECT_EQ(next_context(C::AfterDelimiter, CW, "\\relax"), C::Neutral);
  // Names match whole, so `\leftx` is not taken for `\left`.
  EXPECT_EQ(next_context(C::NumberExpected, CW, "\\leftx"), C::Neutral);

  EXPECT_EQ(next_context(C::AfterDelimiter, WS, " "), C::AfterDelimiter);
  EXPECT_EQ(next_context(C::AfterDelimiter, NL, "\n"), C::AfterDelimiter);
  EXPECT_EQ(next_context(C::AfterDelimiter, LB, "{"), C::Neutral);
  // A brace keeps this context so that it still holds for the name in `\newcommand{\x}`.
  EXPECT_EQ(next_context(C::AfterDefinition, LB, "{"), C::AfterDefinition);
  EXPECT_EQ(next_context(C::AfterDefinition, NL, "\n"), C::AfterDefinition);
  EXPECT_EQ(next_context(C::AfterDefinition, WORD, "x"), C::Neutral);
  EXPECT_EQ(next_context(C::NumberExpected, WS, " "), C::NumberExpected);
  // A line break ends the wait for a number although a blank does not; the other waiting contexts
  // tested with one survive it.
  EXPECT_EQ(next_context(C::NumberExpected, NL, "\n"), C::Neutral);
  EXPECT_EQ(next_context(C::LiteralNext, WS, " "), C::LiteralNext);
  EXPECT_EQ(next_context(C::LiteralNext, COMMENT, "%"), C::Neutral);
  EXPECT_EQ(next_context(C::Neutral, WS, " "), C::Neutral);
}

// Words are compared with their backslash and in full. The definition words also count as
// affecting the lexer's state, and the second group adds words that do so for other reasons.
TEST(LexerSteps, DefinitionAndStateWords) {
  for (const char* w :
       {"\\def", "\\let", "\\edef", "\\gdef", "\\xdef", "\\newcommand", "\\renewcommand",
        "\\providecommand", "\\NewDocumentCommand", "\\DeclareRobustCommand",
        "\\RenewDocumentCommand", "\\ProvideDocumentCommand", "\\DeclareDocumentCommand"}) {
    EXPECT_TRUE(is_definition_word(w)) << w;
    EXPECT_TRUE(affects_lexer_state(w)) << w;
  }
  for (const char* w : {"\\newenvironment", "\\define", "def", "\\", "", "\\DeclareOption"})
    EXPECT_FALSE(is_definition_word(w)) << w;

  for (const char* w : {"\\LoadClass", "\\DeleteShortVerb", "\\MakeShortVerb", "\\documentclass",
                        "\\left", "\\catcode", "\\string", "\\ifdim"})
    EXPECT_TRUE(affects_lexer_state(w)) << w;
  for (const char* w : {"\\relax", "\\section", "\\lefteqn", "", "\\"})
    EXPECT_FALSE(affects_lexer_state(w)) << w;
}

// FromText searches the text for the expl3 mark, while Yes and No give the answer without regard
// to it: No wins even over a text that holds `\ProvidesExplFile`.
TEST(LexerSteps, InitState) {
  const declarations::ParseDeclarations decls;
  const std::string expl = "\\ProvidesExplFile";
  EXPECT_TRUE(init_state(expl, decls, {.dtx = true}, ExplProvision::FromText).provides_expl);
  EXPECT_FALSE(init_state("x", decls, {.dtx = true}, ExplProvision::FromText).provides_expl);
  EXPECT_TRUE(init_state("x", decls, {.dtx = true}, ExplProvision::Yes).provides_expl);
  EXPECT_FALSE(init_state(expl, decls, {.dtx = true}, ExplProvision::No).provides_expl);
  EXPECT_FALSE(init_state(expl, decls, parser::ParseFlags{}, ExplProvision::Yes)
                   .provides_expl); // only in .dtx

  const LexerState dtx =
      init_state("x", decls, {.at_letter = true, .dtx = true}, ExplProvision::No);
  // A documented source starts with `|` as a short-verbatim character; without the dtx flag the
  // list starts empty.
  EXPECT_EQ(dtx.short_verb_chars, std::vector<char32_t>{U'|'});
  EXPECT_TRUE(dtx.at_letter);
  EXPECT_TRUE(dtx.at_line_start);
  EXPECT_FALSE(dtx.expl3);
  EXPECT_EQ(dtx.context, LexContext::Neutral);
  EXPECT_TRUE(
      init_state("x", decls, parser::ParseFlags{}, ExplProvision::No).short_verb_chars.empty());
}

TEST(LexerSteps, RunHonoursAPreparedState) {
  const declarations::ParseDeclarations decls;
  // Relexing prepares a state by hand; the run starts from its modes.
  LexerState state = init_state("\\a_b `{", decls, parser::ParseFlags{}, ExplProvision::No);
  // Nothing in the text turns expl3 on, so `\a_b` can be one token only if the run keeps this
  // value; otherwise the underscore would end the control word.
  state.expl3 = true;
  state.context = LexContext::Neutral;
  EXPECT_EQ(to_toks(run(std::move(state))),
            (std::vector<Tok>{{CW, "\\a_b"}, {WS, " "}, {WORD, "`"}, {LB, "{"}}));
}

} // namespace
} // namespace quorvel::parser::lexer::testing
