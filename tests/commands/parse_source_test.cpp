/*
 * Checks that the kind of a file and the configured declarations decide how LaTeX text is parsed.
 * A kind is turned into flags, and the flags, with or without a set of declarations, steer a parse
 * whose tree is then examined by counting nodes or reading its first token.
 */
#include "commands/parse_source.hpp"
#include "declarations/from_config.hpp"
#include "syntax/latex/kind.hpp"

#include <gtest/gtest.h>

namespace quorvel::commands {
namespace {

using discovery::FileKind;

TEST(ParseSource, FlagsFollowTheFileKind) {
  const struct {
    FileKind kind;
    bool at_letter;
    bool dtx;
  } cases[] = {
      {FileKind::Tex, false, false}, {FileKind::CodeTex, true, false},
      {FileKind::Sty, true, false},  {FileKind::Cls, true, false},
      {FileKind::Dtx, false, true},  {FileKind::Ins, false, false},
      {FileKind::Bib, false, false},
  };
  for (const auto& c : cases) {
    const parser::ParseFlags flags = parse_flags(c.kind);
    EXPECT_EQ(flags.at_letter, c.at_letter) << discovery::file_kind_name(c.kind);
    EXPECT_EQ(flags.dtx, c.dtx) << discovery::file_kind_name(c.kind);
  }
}

// `\beq ... \eeq` opens and closes `equation` once the configuration declares the shorthand.
declarations::ResolvedDeclarations equation_shorthand() {
  declarations::EnvironmentTable environments;
  environments[tree::CompactString("equation")] =
      declarations::EnvironmentDecl{{tree::CompactString("beq")}, {tree::CompactString("eeq")}, {}};
  auto resolved = declarations::from_config({}, environments);
  EXPECT_TRUE(resolved.has_value());
  // An ASSERT macro cannot be used in a function that returns a value, so after a failed check the
  // empty declarations keep a missing result from being dereferenced.
  return resolved ? *resolved : declarations::ResolvedDeclarations{};
}

std::size_t count_kind(const tree::SyntaxNode& root, syntax::SyntaxKind kind) {
  std::size_t count = 0;
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (node.raw_kind() == static_cast<tree::RawKind>(kind)) ++count;
  }
  return count;
}

TEST(ParseSource, TheRunsDeclarationsSteerTheParse) {
  const std::string_view text = "\\beq x \\eeq\n";
  const LocalParse configured =
      parse_with_local_declarations(text, parser::ParseFlags{}, equation_shorthand());
  EXPECT_EQ(count_kind(configured.output.syntax(), syntax::SyntaxKind::ENVIRONMENT), 1u);
  EXPECT_EQ(configured.declarations.begin_delimiter_environment("beq"), "equation");
  EXPECT_TRUE(configured.output.errors.empty());

  // The same text and flags without the declarations give no environment, which shows that the one
  // counted above comes from the shorthand.
  EXPECT_EQ(
      count_kind(parse_plain(text, parser::ParseFlags{}).syntax(), syntax::SyntaxKind::ENVIRONMENT),
      0u);
}

TEST(ParseSource, AtLetterJoinsTheCommandName) {
  const std::string_view text = "\\foo@bar";
  // With the flag the name runs on through "@" to the end; without it the first token stops after
  // "\foo".
  EXPECT_EQ(parse_plain(text, {.at_letter = true}).syntax().first_token()->text(), "\\foo@bar");
  EXPECT_EQ(parse_plain(text, parser::ParseFlags{}).syntax().first_token()->text(), "\\foo");
}

} // namespace
} // namespace quorvel::commands
