/*
 * Runs the readers of package metadata over small LaTeX texts. Each text is parsed into a real
 * syntax tree, first_command picks its first COMMAND node, and that node goes to read_provides,
 * read_needs_format, read_declare_option or optional_text. The results are compared as plain
 * strings and as source ranges, so both the extracted values and the positions are pinned down. A
 * few helpers that work on bare text, such as is_date and bounded, are called directly.
 */
#include "grammar/parse_support.hpp"
#include "semantic/pkgmeta.hpp"
#include "syntax/latex/nodes.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorvel::semantic::pkgmeta {
namespace {

// The first COMMAND node of a parsed text, kept alive with its tree.
struct FirstCommand {
  // Must stay the first member: first_command fills the struct by position, the parse result first
  // and then an empty node.
  parser::ParseOutput output;
  tree::SyntaxNode command;
};

// Stops at the first COMMAND in the order of descendants(), so the outer command wins over those
// inside its arguments. If the text has none, the node stays default-constructed, so callers
// should pass a text that starts with a command.
FirstCommand first_command(const std::string& text) {
  FirstCommand out{parser::testing::parse_text(text, {{}, true, false}), {}};
  for (const tree::SyntaxNode& node : out.output.syntax().descendants()) {
    if (syntax::kind_of_node(node) == syntax::SyntaxKind::COMMAND) {
      out.command = node;
      break;
    }
  }
  return out;
}

// Lets the tests compare with ordinary strings while keeping "absent" apart from "empty", a
// difference the cases rely on: `[ ]` after \ProvidesFile gives an empty description, no bracket
// at all gives none.
std::optional<std::string> str(const std::optional<CompactString>& s) {
  if (!s) return std::nullopt;
  return s->str();
}

TEST(PackageMetadata, ProvidesForms) {
  struct Case {
    const char* text;
    const char* name;
    std::optional<std::string> date, version, description;
    ProvidesKind kind;
  };
  // In the bracket form the date must come first: `[v2.1 2024/01/01]` has version v2.1 but no
  // date, though the description keeps both words. The version is a word like v1.0 or V3, so
  // "Version 2" yields none. The Expl forms have separate arguments that are taken as they stand,
  // which is why "2024-05-01" and even "d" count as dates there, although is_date refuses them.
  const Case cases[] = {
      {"\\ProvidesPackage{mypkg}[2026/01/01 v1.0 Demo package]", "mypkg", "2026/01/01", "v1.0",
       "2026/01/01 v1.0 Demo package", ProvidesKind::Package},
      {"\\ProvidesClass{ foo }", "foo", std::nullopt, std::nullopt, std::nullopt,
       ProvidesKind::Class},
      {"\\ProvidesPackage{foo}[v2.1 2024/01/01]", "foo", std::nullopt, "v2.1", "v2.1 2024/01/01",
       ProvidesKind::Package},
      {"\\ProvidesPackage{foo}[2024/01/01 Version 2]", "foo", "2024/01/01", std::nullopt,
       "2024/01/01 Version 2", ProvidesKind::Package},
      {"\\ProvidesPackage{foo}[2024/01/01 V3]", "foo", "2024/01/01", "V3", "2024/01/01 V3",
       ProvidesKind::Package},
      {"\\ProvidesPackage{foo}[\\filedate]", "foo", std::nullopt, std::nullopt, std::nullopt,
       ProvidesKind::Package},
      {"\\ProvidesFile{foo.cfg}[ ]", "foo.cfg", std::nullopt, std::nullopt, "", ProvidesKind::File},
      {"\\ProvidesExplPackage{foo}{2024-05-01}{1.0}{ }", "foo", "2024-05-01", "1.0", std::nullopt,
       ProvidesKind::Package},
      {"\\ProvidesExplClass{c}{d}{v}{A class}", "c", "d", "v", "A class", ProvidesKind::Class},
      {"\\ProvidesExplFile{f}{d}", "f", "d", std::nullopt, std::nullopt, ProvidesKind::File},
      // Comments are not part of what TeX reads.
      {"\\ProvidesPackage{%\n  scrbase%\n}[%\n  2022/10/12 v3.38 KOMA-Script%\n  package]",
       "scrbase", "2022/10/12", "v3.38", "2022/10/12 v3.38 KOMA-Scriptpackage",
       ProvidesKind::Package},
      {"\\ProvidesPackage{a}[2024/01/01 % the date\n v1 Text]", "a", "2024/01/01", "v1",
       "2024/01/01 v1 Text", ProvidesKind::Package},
  };
  for (const Case& c : cases) {
    const FirstCommand parsed = first_command(c.text);
    const std::optional<PackageInfo> info = read_provides(parsed.command);
    // A fatal check, because the lines below dereference the result.
    ASSERT_TRUE(info) << c.text;
    EXPECT_EQ(info->name, c.name) << c.text;
    EXPECT_EQ(str(info->date), c.date) << c.text;
    EXPECT_EQ(str(info->version), c.version) << c.text;
    EXPECT_EQ(str(info->description), c.description) << c.text;
    EXPECT_EQ(info->kind, c.kind) << c.text;
    // The range covers the control word only.
    const std::string_view text = c.text;
    // For `\ProvidesPackage{foo}` the brace is at offset 16, so the range must be 0 to 16: the
    // backslash and the name, without the arguments.
    EXPECT_EQ(text.substr(info->range.start(), info->range.len()), text.substr(0, text.find('{')))
        << c.text;
  }
  // Three ways to get no result: the name argument is missing, the name is itself a command, or
  // the control word is not one of the known forms.
  for (const char* rejected : {"\\ProvidesPackage", "\\ProvidesPackage{\\foo}", "\\Provides{x}"}) {
    EXPECT_FALSE(read_provides(first_command(rejected).command)) << rejected;
  }
}

TEST(PackageMetadata, ReleaseTextsAreBounded) {
  // A huge release text is kept as written up to the cap, not copied whole.
  const std::string huge(10 * 1024 * 1024, 'x');
  const FirstCommand parsed = first_command("\\ProvidesPackage{foo}[2024/01/01 v1 " + huge + "]");
  const std::optional<PackageInfo> info = read_provides(parsed.command);
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->description);
  EXPECT_EQ(info->description->size(), kMaxText);
  // The sixteen characters are the date (10), a space, "v1", a space and the first two x, so the
  // cut takes the tail and keeps the beginning.
  EXPECT_EQ(info->description->view().substr(0, 16), "2024/01/01 v1 xx");
  EXPECT_EQ(str(info->version), "v1");

  // Without a space after v1 the whole run is a single version word, so the cap has to hold for
  // the version as well as for the description.
  const FirstCommand version = first_command("\\ProvidesPackage{foo}[v1" + huge + "]");
  EXPECT_EQ(read_provides(version.command)->version->size(), kMaxText);

  // A cut never splits a character.
  const std::string plain(kMaxText + 3, 'a');
  // The two-byte character occupies bytes kMaxText - 1 and kMaxText. A cut at exactly kMaxText
  // would keep only its first half, so the result must end one byte earlier.
  std::string text = std::string(kMaxText - 1, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(bounded(text).size(), kMaxText - 1);
  EXPECT_EQ(bounded(plain).size(), kMaxText);
  EXPECT_EQ(bounded("short"), "short");
}

// The test is one of form only: three non-empty groups of digits joined by slashes. Month and day
// are not checked against the calendar, so "0/0/0" passes.
TEST(PackageMetadata, IsDate) {
  for (const char* yes : {"2024/1/2", "2024/01/02", "0/0/0"})
    EXPECT_TRUE(is_date(yes)) << yes;
  for (const char* no :
       {"2024-01-02", "2024/01", "2024/01/02/03", "/01/02", "2024//02", "2024/0a/02", ""})
    EXPECT_FALSE(is_date(no)) << no;
}

TEST(PackageMetadata, NeedsTeXFormat) {
  const FirstCommand full = first_command("\\NeedsTeXFormat{LaTeX2e}[2020/10/01]");
  const std::optional<FormatRequirement> requirement = read_needs_format(full.command);
  ASSERT_TRUE(requirement);
  EXPECT_EQ(requirement->format, "LaTeX2e");
  EXPECT_EQ(str(requirement->release), "2020/10/01");
  EXPECT_EQ(requirement->range, tree::TextRange(0, 15));

  // A blank release counts as absent here, unlike the blank description of \ProvidesFile, which is
  // kept as an empty string.
  EXPECT_FALSE(read_needs_format(first_command("\\NeedsTeXFormat{LaTeX2e}[ ]").command)->release);
  EXPECT_FALSE(read_needs_format(first_command("\\NeedsTeXFormat").command));
  EXPECT_FALSE(read_needs_format(first_command("\\ProvidesPackage{x}").command));
}

TEST(PackageMetadata, DeclareOption) {
  struct Case {
    const char* text;
    std::optional<std::string> name;
  };
  // A missing name does not mean a missing result. The starred form, with or without a space
  // before the star, and a name made of a command both give an option whose name is unset.
  const Case cases[] = {
      {"\\DeclareOption{draft}{\\drafttrue}", "draft"},
      {"\\DeclareOption{ final }{}", "final"},
      {"\\DeclareOption*{\\PassOptionsToClass{\\CurrentOption}{article}}", std::nullopt},
      {"\\DeclareOption *{}", std::nullopt},
      {"\\DeclareOption{\\foo}{}", std::nullopt},
  };
  for (const Case& c : cases) {
    const FirstCommand parsed = first_command(c.text);
    const std::optional<DeclaredOption> option = read_declare_option(parsed.command);
    ASSERT_TRUE(option) << c.text;
    EXPECT_EQ(str(option->name), c.name) << c.text;
    // 14 is the length of \DeclareOption, so the star is outside the range.
    EXPECT_EQ(option->range, tree::TextRange(0, 14)) << c.text;
  }
}

TEST(PackageMetadata, OptionalText) {
  // The grammar leaves a bracket group that no `{` follows as tokens after the command; it is
  // still the command's optional argument, also on the next line or after a comment.
  EXPECT_EQ(optional_text(first_command("\\ProvidesFile{a}[ x %c\n y]").command), " x %c\n y");
  EXPECT_EQ(optional_text(first_command("\\ProvidesFile{a} % c\n  [x]").command), "x");
  EXPECT_EQ(optional_text(first_command("\\ProvidesFile{a}[x]{y}").command), "x");
  // The inner `]` is shielded by braces, but a group inside the bracket gives no plain text, so
  // the answer is empty. A control word inside, as in `[\x]` below, has the same effect.
  EXPECT_EQ(optional_text(first_command("\\ProvidesFile{a}[{x]}]").command), std::nullopt);
  // A blank line ends the search for the bracket, whereas the single line break above did not.
  // Other text in between or an unclosed bracket also leaves the command without an optional
  // argument.
  EXPECT_FALSE(optional_text(first_command("\\ProvidesFile{a}\n\n[x]").command));
  EXPECT_FALSE(optional_text(first_command("\\ProvidesFile{a} x [y]").command));
  EXPECT_FALSE(optional_text(first_command("\\ProvidesFile{a}[x").command));
  EXPECT_FALSE(optional_text(first_command("\\ProvidesFile{a}").command));
  EXPECT_FALSE(optional_text(first_command("\\ProvidesFile{a}[\\x]").command));
  EXPECT_EQ(trimmed_nonempty(std::string_view(" \t ")), std::nullopt);
  EXPECT_EQ(str(trimmed_nonempty(std::string_view(" a b "))), "a b");
}

} // namespace
} // namespace quorvel::semantic::pkgmeta
