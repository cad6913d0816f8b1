// How the declarations of a document and of the configuration steer the lexer's verbatim rules.
#include "lexer_test_support.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::parser::lexer::testing {
namespace {

using declarations::ParseDeclarations;
using semantic::ArgSpec;
using semantic::EnvironmentSignature;
using tree::CompactString;

// Builds a signature with just the two fields that matter to these tests; the others keep their
// defaults.
EnvironmentSignature signature(bool verbatim_body, semantic::ArgList args = {}) {
  EnvironmentSignature sig;
  sig.verbatim_body = verbatim_body;
  sig.args = std::move(args);
  return sig;
}

TEST(LexerDeclarations, DeclaredVerbatimCommandTakesBracesOnly) {
  ParseDeclarations d;
  d.verbatim_commands.emplace(CompactString("myverb"), std::vector<ArgSpec>{ArgSpec::opt()});
  // The optional argument is lexed as ordinary tokens and the space after it is kept. The braced
  // group then becomes one token, in which the percent sign starts no comment.
  EXPECT_EQ(lex_toks("\\myverb[x] {a%b}", false, false, d),
            (std::vector<Tok>{
                {CW, "\\myverb"}, {LK, "["}, {WORD, "x"}, {RK, "]"}, {WS, " "}, {VERB, "{a%b}"}}));
  // A declared command has no form with a free delimiter, so the bars are plain text.
  EXPECT_EQ(lex_toks("\\myverb|x|", false, false, d),
            (std::vector<Tok>{{CW, "\\myverb"}, {WORD, "|x|"}}));
}

// Several declared names of different lengths and first letters, one longer than 63 letters:
// each is found, and a name that shares a declared one's length and first letter is not.
TEST(LexerDeclarations, EveryDeclaredVerbatimCommandIsFoundAmongOthers) {
  // With 70 letters this goes past the 63 named above.
  const std::string long_name(70, 'q');
  ParseDeclarations d;
  for (const std::string& name :
       {std::string("v"), std::string("myverb"), std::string("Code"), long_name}) {
    d.verbatim_commands.emplace(CompactString(name), std::vector<ArgSpec>{});
  }
  for (const std::string& name :
       {std::string("v"), std::string("myverb"), std::string("Code"), long_name}) {
    const std::string word = "\\" + name;
    // The percent sign is the proof: in an ordinary group it would start a comment and swallow the
    // closing brace.
    EXPECT_EQ(lex_toks(word + "{a%b}", false, false, d),
              (std::vector<Tok>{{CW, word}, {VERB, "{a%b}"}}))
        << name;
  }
  // The first two differ from a declared name in one inner letter. The third is a run of 64
  // letters q, so it is the beginning of the 70-letter name and must not be taken for it.
  for (const std::string& name :
       {std::string("myvarb"), std::string("Cade"), std::string(64, 'q')}) {
    const std::string word = "\\" + name;
    EXPECT_EQ(lex_toks(word + "{a}", false, false, d),
              (std::vector<Tok>{{CW, word}, {LB, "{"}, {WORD, "a"}, {RB, "}"}}))
        << name;
  }
}

TEST(LexerDeclarations, DeclaredVerbatimCommandShadowsTheBuiltInOne) {
  ParseDeclarations d;
  d.verbatim_commands.emplace(CompactString("url"), std::vector<ArgSpec>{});
  // The name stands in both tables. Being marked as redefined does not cancel the declaration, as
  // the braced form below is still verbatim.
  d.redefined_verbatim_commands.insert(CompactString("url")); // the declaration decides first
  EXPECT_EQ(lex_toks("\\url|x|", false, false, d),
            (std::vector<Tok>{{CW, "\\url"}, {WORD, "|x|"}}));
  EXPECT_EQ(lex_toks("\\url{x}", false, false, d),
            (std::vector<Tok>{{CW, "\\url"}, {VERB, "{x}"}}));
}

TEST(LexerDeclarations, RedefinedCommandIsOrdinary) {
  ParseDeclarations d;
  d.redefined_verbatim_commands.insert(CompactString("url"));
  // Without the verbatim rule the percent sign starts a comment that takes the closing brace with
  // it, so no right brace token follows. \path is not in the set and keeps its built-in rule.
  EXPECT_EQ(lex_toks("\\url{a%b}", false, false, d),
            (std::vector<Tok>{{CW, "\\url"}, {LB, "{"}, {WORD, "a"}, {COMMENT, "%b}"}}));
  EXPECT_EQ(lex_toks("\\path{a%b}", false, false, d),
            (std::vector<Tok>{{CW, "\\path"}, {VERB, "{a%b}"}}));
}

TEST(LexerDeclarations, DeclaredEnvironmentSignatureWithVerbatimBody) {
  ParseDeclarations d;
  d.environments.emplace(CompactString("code"), signature(true, {ArgSpec::req()}));
  // The required argument is lexed normally, and the body starts right after it. It stops before
  // \end{code}, which is lexed as ordinary tokens again.
  EXPECT_EQ(lex_toks("\\begin{code}{c}x%\\end{code}", false, false, d),
            (std::vector<Tok>{{CW, "\\begin"},
                              {LB, "{"},
                              {WORD, "code"},
                              {RB, "}"},
                              {LB, "{"},
                              {WORD, "c"},
                              {RB, "}"},
                              {BODY, "x%"},
                              {CW, "\\end"},
                              {LB, "{"},
                              {WORD, "code"},
                              {RB, "}"}}));
}

TEST(LexerDeclarations, SignatureWithoutVerbatimBodySkipsTheDeclaredVerbatimEnvironments) {
  ParseDeclarations d;
  // The name is entered in both tables. The signature is found first and has no verbatim body, so
  // the second entry has no effect and the percent sign starts a comment.
  d.environments.emplace(CompactString("foo"), signature(false));
  d.verbatim_environments.emplace(CompactString("foo"), std::vector<ArgSpec>{});
  EXPECT_EQ(
      lex_toks("\\begin{foo}x%y", false, false, d),
      (std::vector<Tok>{
          {CW, "\\begin"}, {LB, "{"}, {WORD, "foo"}, {RB, "}"}, {WORD, "x"}, {COMMENT, "%y"}}));
  // ... and defers to the built-in signature.
  d.environments.emplace(CompactString("verbatim"), signature(false));
  // The environment is never closed, so its body runs to the end of the input.
  EXPECT_EQ(
      lex_toks("\\begin{verbatim}%", false, false, d),
      (std::vector<Tok>{{CW, "\\begin"}, {LB, "{"}, {WORD, "verbatim"}, {RB, "}"}, {BODY, "%"}}));
}

TEST(LexerDeclarations, DeclaredVerbatimEnvironment) {
  ParseDeclarations d;
  // This table lists just the arguments, since an entry in it already means a verbatim body. The
  // one required argument may follow a space, which becomes a token of its own. Had the argument
  // not been declared, " {arg}" would have had no place before the body.
  d.verbatim_environments.emplace(CompactString("myenv"), std::vector<ArgSpec>{ArgSpec::req()});
  EXPECT_EQ(lex_toks("\\begin{myenv} {arg}x%\\end{myenv}", false, false, d),
            (std::vector<Tok>{{CW, "\\begin"},
                              {LB, "{"},
                              {WORD, "myenv"},
                              {RB, "}"},
                              {WS, " "},
                              {LB, "{"},
                              {WORD, "arg"},
                              {RB, "}"},
                              {BODY, "x%"},
                              {CW, "\\end"},
                              {LB, "{"},
                              {WORD, "myenv"},
                              {RB, "}"}}));
}

} // namespace
} // namespace quorvel::parser::lexer::testing
