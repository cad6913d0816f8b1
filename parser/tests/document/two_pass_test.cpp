#include "declarations/declarations_fixture.hpp"
#include "declarations/from_config.hpp"
#include "declarations/scan.hpp"
#include "document/parse_document.hpp"
#include "document/two_pass.hpp"
#include "grammar/parse_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::declarations {
namespace {

using document::two_pass_parse;
using document::TwoPassParse;
using parser::testing::render;
using parser::testing::tree_tokens;
using semantic::ArgSpec;
using syntax::SyntaxKind;

TwoPassParse parse_plain(std::string_view text) {
  return two_pass_parse(text, ResolvedDeclarations{}, parser::ParseFlags{});
}

// The texts of the tokens of one kind, in document order.
std::vector<std::string> tokens_of(const parser::ParseOutput& out, SyntaxKind kind) {
  std::vector<std::string> texts;
  for (const auto& [k, text] : tree_tokens(*out.green)) {
    if (k == kind) texts.push_back(text);
  }
  return texts;
}

TEST(TwoPassParse, PlainDocumentsAreParsedOnce) {
  for (const char* text : {"", "Hello \\emph{world}.\n",
                           "\\documentclass{article}\\begin{document}\\verb|x|\\end{document}",
                           "\\newcommand{\\foo}[1]{#1}\\foo{x}"}) {
    const TwoPassParse result = parse_plain(text);
    EXPECT_FALSE(result.second_parse) << text;
    EXPECT_EQ(result.declarations, ParseDeclarations{}) << text;
  }
}

TEST(TwoPassParse, ACommandThatChangesCatcodesIsLexedVerbatimTheSecondTime) {
  const std::string_view text = "\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n"
                                "\\myverb{a%b}\n";
  const parser::ParseOutput first = parser::parse(text, ParseDeclarations{}, parser::ParseFlags{});
  EXPECT_EQ(tokens_of(first, SyntaxKind::COMMENT), std::vector<std::string>{"%b}"});

  const ParseDeclarations scanned = scan_parse_declarations(first.syntax());
  ASSERT_EQ(scanned.verbatim_commands.size(), 1u);
  EXPECT_TRUE(scanned.verbatim_commands.at(tree::CompactString("myverb")).empty());

  const TwoPassParse result = parse_plain(text);
  EXPECT_TRUE(result.second_parse);
  EXPECT_EQ(result.declarations, scanned);
  EXPECT_TRUE(tokens_of(result.output, SyntaxKind::COMMENT).empty()) << render(result.output);
  EXPECT_EQ(tokens_of(result.output, SyntaxKind::VERB).size(), 1u) << render(result.output);
}

// Only a change inside a group can be part of a definition's body; the others make nothing
// verbatim, and the tree is not scanned for them.
TEST(TwoPassParse, CatcodeChangesOutsideGroupsMakeNothingVerbatim) {
  for (const char* text : {"\\catcode`\\%=12 \\def\\v#1{x}\\v{a%b}\n",
                           "\\@makeother\\# \\newcommand\\v[1]{\\relax}\n\\dospecials\n"}) {
    EXPECT_FALSE(parse_plain(text).second_parse) << text;
  }
  for (const char* text : {"\\def\\v#1{{\\catcode`\\%=12 }}\\v{a%b}\n",
                           "\\def\\aux{\\@makeother\\#}\\newcommand\\v[1]{\\aux}\\v{a%b}\n"}) {
    const TwoPassParse result = parse_plain(text);
    EXPECT_TRUE(result.second_parse) << text;
    EXPECT_EQ(result.declarations.verbatim_commands.count(tree::CompactString("v")), 1u) << text;
  }
}

TEST(TwoPassParse, RedefiningABuiltinVerbatimCommandMakesItOrdinary) {
  const std::string_view text = "\\renewcommand{\\url}[1]{\\texttt{#1}}\n\\url{a%b}\n";
  const parser::ParseOutput first = parser::parse(text, ParseDeclarations{}, parser::ParseFlags{});
  EXPECT_TRUE(tokens_of(first, SyntaxKind::COMMENT).empty());

  const TwoPassParse result = parse_plain(text);
  EXPECT_TRUE(result.second_parse);
  EXPECT_EQ(result.declarations.redefined_verbatim_commands,
            semantic::NameSet{tree::CompactString("url")});
  EXPECT_EQ(tokens_of(result.output, SyntaxKind::COMMENT), std::vector<std::string>{"%b}"});
  // A command whose argument the built-in data marks verbatim counts as well; one that is not
  // verbatim at all does not.
  EXPECT_EQ(parse_plain("\\renewcommand{\\href}[2]{#2}").declarations.redefined_verbatim_commands,
            semantic::NameSet{tree::CompactString("href")});
  EXPECT_FALSE(parse_plain("\\renewcommand{\\emph}[1]{#1}").second_parse);
}

TEST(TwoPassParse, DelimiterCommandsCountOnlyWhenUsed) {
  const std::string definitions = "\\newcommand{\\beq}{\\begin{equation}}\n"
                                  "\\newcommand{\\eeq}{\\end{equation}}\n";
  const TwoPassParse unused = parse_plain(definitions);
  EXPECT_FALSE(unused.second_parse);
  EXPECT_TRUE(unused.declarations.begin_delimiters.empty());

  const TwoPassParse used = parse_plain(definitions + "\\beq x = 1 \\eeq\n");
  EXPECT_TRUE(used.second_parse);
  EXPECT_EQ(used.declarations.begin_delimiter_environment("beq"), "equation");
  EXPECT_EQ(used.declarations.end_delimiter_environment("eeq"), "equation");
  EXPECT_NE(render(used.output).find("ENVIRONMENT(BEGIN(\\beq"), std::string::npos)
      << render(used.output);

  // Used once, only the begin delimiter qualifies.
  const TwoPassParse half = parse_plain(definitions + "\\beq x = 1\n");
  EXPECT_EQ(half.declarations.begin_delimiters.size(), 1u);
  EXPECT_TRUE(half.declarations.end_delimiters.empty());
}

ResolvedDeclarations configured(const std::string& environment, std::vector<std::string> begin,
                                std::vector<std::string> end) {
  auto resolved =
      from_config({}, testing::make_environments({{environment, std::nullopt, begin, end}}));
  EXPECT_TRUE(resolved.has_value());
  return resolved ? *resolved : ResolvedDeclarations{};
}

TEST(TwoPassParse, TheConfigurationsDelimiterWinsOverTheDocuments) {
  const std::string_view text = "\\newcommand{\\bx}{\\begin{equation}}\n\\bx a \\ex\n";
  const ResolvedDeclarations config = configured("center", {"bx"}, {"ex"});
  const TwoPassParse result = two_pass_parse(text, config, parser::ParseFlags{});
  EXPECT_EQ(result.declarations.begin_delimiter_environment("bx"), "center");
  // The document adds nothing the configuration does not already say: one parse.
  EXPECT_FALSE(result.second_parse);

  // The same holds when the document repeats exactly what the configuration declares.
  const TwoPassParse same = two_pass_parse("\\newcommand{\\bx}{\\begin{center}}\n\\bx a \\ex\n",
                                           config, parser::ParseFlags{});
  EXPECT_FALSE(same.second_parse);
}

TEST(TwoPassParse, DocumentVerbatimEnvironments) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"\\lstnewenvironment{code}{}{}\n\\begin{code}\n$x \\end{y} {\n\\end{code}\n", 0},
      {"\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{code}[x]\n$x {\n\\end{code}\n", 1},
      {"\\newenvironment{code}{\\@sanitize}{}\n\\begin{code}\n$x {\n\\end{code}\n", 0},
  };
  for (const auto& [text, args] : cases) {
    const TwoPassParse result = parse_plain(text);
    EXPECT_TRUE(result.second_parse) << text;
    ASSERT_EQ(result.declarations.verbatim_environments.count(tree::CompactString("code")), 1u);
    EXPECT_EQ(result.declarations.verbatim_environments.at(tree::CompactString("code")).size(),
              args);
    EXPECT_EQ(tokens_of(result.output, SyntaxKind::VERBATIM_BODY).size(), 1u)
        << render(result.output);
    EXPECT_TRUE(result.output.errors.empty()) << text;
  }
}

// A package that defines a command reading verbatim text, or an environment with a verbatim
// body, but never uses it where the lexer or the grammar asks about it keeps its first tree;
// every result is what a second parse with the final sets builds.
TEST(TwoPassParse, TheResultIsTheSecondParsesTree) {
  const struct {
    const char* text;
    bool reused;
  } cases[] = {
      {"\\newcommand{\\myverb}[1]{\\@sanitize}\n", true},
      {"\\def\\myverb#1{\\dospecials}\n\\myverb x\n", true},
      {"\\newcommand{\\myverb}[1]{\\@sanitize}\n\\myverb{a%b}\n", false},
      {"\\renewcommand{\\url}[1]{#1}\n", true},
      {"\\renewcommand{\\url}[1]{#1}\n\\url{a%b}\n", false},
      // An environment that is never begun, or only in a comment, changes no answer; one that
      // is begun does, even where the lexer gives the same tokens (an empty body, a blank
      // before the name) and only the grammar reads the body differently.
      {"\\lstnewenvironment{code}{}{}\n", true},
      {"\\lstnewenvironment{code}{}{}\n% \\begin{code}$x\\end{code}\n\\begin{center}\\end{center}",
       true},
      {"\\lstnewenvironment{code}{}{}\n\\begin{code}\n$x {\n\\end{code}\n", false},
      {"\\lstnewenvironment{code}{}{}\n\\begin{code}\\end{code}\n", false},
      {"\\lstnewenvironment{code}{}{}\n\\begin {code}$x{\\end{code}\n", false},
      {"\\lstnewenvironment{code}{}{}\\newcommand{\\myverb}[1]{\\@sanitize}\n", true},
      {"\\lstnewenvironment{code}{}{}\\newcommand{\\myverb}[1]{\\@sanitize}\n\\begin "
       "{code}x\\end{code}",
       false},
      {"\\newcommand{\\beq}{\\begin{equation}}\\beq x\\end{equation}", false},
  };
  // Each case also behind a comment longer than 64 KiB: the first tokens are compared and
  // rebuilt from their kinds and lengths, and long lengths are stored apart.
  const std::string long_comment = "%" + std::string(70000, 'c') + "\n";
  for (const auto& c : cases) {
    for (const std::string& text : {std::string(c.text), long_comment + c.text}) {
      const TwoPassParse result = parse_plain(text);
      EXPECT_TRUE(result.second_parse) << c.text;
      EXPECT_EQ(result.first_tree_reused, c.reused) << c.text;
      const parser::ParseOutput again =
          parser::parse(text, result.declarations, parser::ParseFlags{});
      EXPECT_EQ(render(result.output), render(again)) << c.text;
      EXPECT_EQ(result.output.errors.size(), again.errors.size()) << c.text;
    }
  }
}

// A text longer than the piece a second lexing takes at a time: its tokens are compared with
// the first lexing's piece by piece, and from the piece where they differ (the first, a later
// one, none) the rest is lexed straight into the tokens of the second parse. Whichever piece
// that is, the result is what one parse with the final sets builds.
TEST(TwoPassParse, ALongTextsSecondLexingDiffersInAnyPiece) {
  const std::string filler = [] {
    std::string s;
    while (s.size() < (std::size_t{1} << 20) * 3 / 5)
      s += "\\def\\a{b {c} d} text $x^2$ % note\n\n";
    return s;
  }();
  const std::string define = "\\newcommand{\\myverb}[1]{\\@sanitize}\n";
  const std::string use = "\\myverb{a%b}\n";
  const struct {
    std::string text;
    bool reused;
  } cases[] = {
      {define + filler + filler, true},
      {define + use + filler + filler, false},
      {define + filler + use + filler, false},
      {define + filler + filler + use, false},
      {define + filler + use + filler + use, false},
      // The grammar's sets change too: nothing of the first lexing is compared.
      {"\\lstnewenvironment{code}{}{}\n" + define + filler + "\\begin{code}\n$x {\n\\end{code}\n" +
           filler,
       false},
  };
  for (const auto& c : cases) {
    const TwoPassParse result = parse_plain(c.text);
    EXPECT_TRUE(result.second_parse) << c.text.size();
    EXPECT_EQ(result.first_tree_reused, c.reused) << c.text.size();
    const parser::ParseOutput again =
        parser::parse(c.text, result.declarations, parser::ParseFlags{});
    // Compared as one answer: a difference would print two renderings of megabytes.
    EXPECT_TRUE(render(result.output) == render(again)) << c.text.size();
    EXPECT_EQ(result.output.errors.size(), again.errors.size()) << c.text.size();
  }
}

TEST(TwoPassParse, SetsThatDifferInOneArgumentFieldAreUnequal) {
  ParseDeclarations a;
  a.verbatim_commands.emplace(tree::CompactString("v"), std::vector<ArgSpec>{ArgSpec::opt()});
  ParseDeclarations b = a;
  EXPECT_EQ(a, b);
  b.verbatim_commands.at(tree::CompactString("v")).front().content = semantic::ContentKind::Keyval;
  EXPECT_NE(a, b);
  ParseDeclarations c = a;
  c.verbatim_commands.at(tree::CompactString("v")).front().domain = semantic::ArgDomain::Math;
  EXPECT_NE(a, c);
}

TEST(TwoPassParse, ParseDocumentReturnsTheSecondParse) {
  const std::string_view text = "\\lstnewenvironment{code}{}{}\n\\begin{code}\n}\n\\end{code}\n";
  const parser::ParseOutput out = document::parse_document(text);
  EXPECT_EQ(tokens_of(out, SyntaxKind::VERBATIM_BODY).size(), 1u);
  EXPECT_TRUE(out.errors.empty());
}

} // namespace
} // namespace quorvel::declarations
