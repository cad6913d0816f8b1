// The definitions listed for going to a definition, finding references and renaming: which
// definitions there are, in what order, and the exact text that each range covers.
#include "parser/parse.hpp"
#include "semantic/define/definitions.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {
namespace {

// One definition written as the texts that its ranges cover, so that a table reads like the
// source: `name_text` is what `name_range` covers, `range_text` what `range` covers.
struct Seen {
  std::string name;
  std::string name_text;
  std::string range_text;
  DefinitionTarget target;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.name << ", [" << s.name_text << "], [" << s.range_text << "], "
             << (s.target == DefinitionTarget::Command ? "command" : "environment") << "}";
}

std::string slice(std::string_view text, tree::TextRange range) {
  return std::string(text.substr(range.start(), range.len()));
}

std::vector<Seen> collect(std::string_view text) {
  const parser::ParseOutput out = parser::parse(text, {}, parser::ParseFlags{});
  std::vector<Seen> seen;
  for (const Definition& d : collect_definitions(out.syntax())) {
    seen.push_back(Seen{std::string(d.name.view()), slice(text, d.name_range), slice(text, d.range),
                        d.target});
  }
  return seen;
}

constexpr DefinitionTarget kCommand = DefinitionTarget::Command;
constexpr DefinitionTarget kEnvironment = DefinitionTarget::Environment;

TEST(CollectDefinitions, RangesOfEachKindOfDefinition) {
  struct Case {
    const char* text;
    std::vector<Seen> expected;
  };
  const Case cases[] = {
      // Braced: the name is the control word inside the first group, backslash included; the
      // range is the whole definition command.
      {"\\newcommand{\\foo}{x} y", {{"foo", "\\foo", "\\newcommand{\\foo}{x}", kCommand}}},
      {"\\renewcommand {  \\foo  } {x}",
       {{"foo", "\\foo", "\\renewcommand {  \\foo  } {x}", kCommand}}},
      {"\\newcommand{x\\foo}{y}", {{"foo", "\\foo", "\\newcommand{x\\foo}{y}", kCommand}}},
      {"\\NewDocumentCommand{\\foo}{m}{x}",
       {{"foo", "\\foo", "\\NewDocumentCommand{\\foo}{m}{x}", kCommand}}},
      // Unbraced: the name is the following command's control word, and the range runs on to
      // the end of that command.
      {"\\newcommand\\foo[1]{x} y", {{"foo", "\\foo", "\\newcommand\\foo[1]{x}", kCommand}}},
      {"\\NewDocumentCommand\\foo{m}{x}",
       {{"foo", "\\foo", "\\NewDocumentCommand\\foo{m}{x}", kCommand}}},
      {"\\newcommand\\foo", {{"foo", "\\foo", "\\newcommand\\foo", kCommand}}},
      // \def: from the definition command to the end of the defined command, whose parameter
      // text and body are its siblings unless the body is its own group.
      {"\\def\\foo#1#2{x} y", {{"foo", "\\foo", "\\def\\foo", kCommand}}},
      {"\\def\\foo{x} y", {{"foo", "\\foo", "\\def\\foo{x}", kCommand}}},
      {"\\gdef % why\n\\foo{x}", {{"foo", "\\foo", "\\gdef % why\n\\foo{x}", kCommand}}},
      {"\\xdef\\foo", {{"foo", "\\foo", "\\xdef\\foo", kCommand}}},
      // Environments: the trimmed name inside the braces; the range is the definition command.
      {"\\newenvironment{ myenv }{a}{b} y",
       {{"myenv", "myenv", "\\newenvironment{ myenv }{a}{b}", kEnvironment}}},
      {"\\NewDocumentEnvironment{x}{m}{}{}",
       {{"x", "x", "\\NewDocumentEnvironment{x}{m}{}{}", kEnvironment}}},
      {"\\DefineVerbatimEnvironment{V}{Verbatim}{}",
       {{"V", "V", "\\DefineVerbatimEnvironment{V}{Verbatim}{}", kEnvironment}}},
      {"\\lstnewenvironment{\tcode\t}[1][]{}{}",
       {{"code", "code", "\\lstnewenvironment{\tcode\t}", kEnvironment}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collect(c.text), c.expected) << c.text;
  }
}

TEST(CollectDefinitions, DefinitionsWithoutANameAreSkipped) {
  for (const char* text : {
           "\\newcommand{}{x}",           // no control word in the group
           "\\newcommand{\\verb|x|}{y}",  // a verbatim text is no control word
           "\\edef{x}",                   // no command after \edef
           "\\def x\\foo{y}",             // a word stands between
           "\\newenvironment{   }{a}{b}", // a blank environment name
           "\\newenvironment",            // no group at all
           "\\def",
       }) {
    EXPECT_EQ(collect(text), std::vector<Seen>{}) << text;
  }
}

TEST(CollectDefinitions, EveryDefinitionInDocumentOrder) {
  // Nested definitions come after the one around them; a name defined twice is listed twice.
  const std::string_view text = "\\newcommand{\\outer}{\\def\\inner{x}}\\def\\outer{y}"
                                "\\providecommand{\\foo}{x}\\DeclareRobustCommand\\bar{y}";
  const std::vector<Seen> expected = {
      {"outer", "\\outer", "\\newcommand{\\outer}{\\def\\inner{x}}", kCommand},
      {"inner", "\\inner", "\\def\\inner{x}", kCommand},
      {"outer", "\\outer", "\\def\\outer{y}", kCommand},
      {"foo", "\\foo", "\\providecommand{\\foo}{x}", kCommand},
      {"bar", "\\bar", "\\DeclareRobustCommand\\bar{y}", kCommand},
  };
  EXPECT_EQ(collect(text), expected);
}

TEST(CollectDefinitions, RangesAreOffsetsIntoTheWholeDocument) {
  // Offsets count bytes from the start of the text, across lines and multi-byte characters.
  const std::string_view text =
      "é ü\n\\newcommand{\\héllo}{x}% \\def\\no{}\n\\newenvironment{ä}{}{}";
  const parser::ParseOutput out = parser::parse(text, {}, parser::ParseFlags{});
  const std::vector<Definition> found = collect_definitions(out.syntax());
  ASSERT_EQ(found.size(), 2u) << "the commented \\def is no definition";
  EXPECT_EQ(found[0].name.view(), "h"); // the control word ends at the first non-ASCII letter
  EXPECT_EQ(found[0].name_range, tree::TextRange::at(18, 2));
  EXPECT_EQ(found[0].range, tree::TextRange::at(6, 23));
  EXPECT_EQ(found[1].name.view(), "ä");
  EXPECT_EQ(found[1].name_range,
            tree::TextRange::at(static_cast<tree::TextSize>(text.find("ä}")), 2));
  EXPECT_EQ(found[1].range.end(), text.size());
}

} // namespace
} // namespace quorvel::semantic::define
