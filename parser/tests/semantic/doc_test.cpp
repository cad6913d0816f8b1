/*
 * Checks which documentation constructs of a LaTeX source are tied to which names and code blocks.
 * Each test parses a text, collects its associations and compares what they hold with what the
 * text shows. Ranges are byte offsets into the parsed text, so the text travels with the
 * associations and the tests turn ranges back into text before comparing.
 */
#include "grammar/parse_support.hpp"
#include "semantic/doc.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic::doc {
namespace {

struct Documented {
  std::string text;
  std::vector<DocAssociation> associations;
};

// The text is parsed and searched first and moved into the result last; moving it earlier would
// leave nothing to parse.
Documented associations_of(std::string text) {
  const parser::ParseOutput output = parser::testing::parse_text(text, {{}, true, true});
  std::vector<DocAssociation> found = doc_associations(output.syntax());
  return {std::move(text), std::move(found)};
}

// The returned view points into text, so the string must outlive it. The tests pass the text of a
// named Documented, which lives long enough.
std::string_view at(const std::string& text, TextRange range) {
  return std::string_view(text).substr(range.start(), range.len());
}

TEST(DocAssociations, MacroEnvironmentWithItsCodeBlocks) {
  const Documented d = associations_of("% \\begin{macro}{\\foo}\n"
                                       "%    \\begin{macrocode}\n"
                                       "\\def\\foo{a}\n"
                                       "%    \\end{macrocode}\n"
                                       "% Text.\n"
                                       "%    \\begin{macrocode*}\n"
                                       "\\let\\bar\\foo\n"
                                       "%    \\end{macrocode*}\n"
                                       "% \\end{macro}\n");
  ASSERT_EQ(d.associations.size(), 1u);
  const DocAssociation& a = d.associations[0];
  EXPECT_EQ(a.name, "\\foo");
  EXPECT_EQ(a.kind, DocKind::MacroEnvironment);
  // The name has no braces, but its range covers the whole argument with them.
  EXPECT_EQ(at(d.text, a.name_range), "{\\foo}");
  // The range begins at \begin, not at the percent sign and space before it.
  EXPECT_TRUE(at(d.text, a.range).starts_with("\\begin{macro}"));
  EXPECT_TRUE(at(d.text, a.range).ends_with("\\end{macro}"));
  // Plain and starred blocks both count, in the order of the text.
  ASSERT_EQ(a.code_ranges.size(), 2u);
  EXPECT_TRUE(at(d.text, a.code_ranges[0]).starts_with("\\begin{macrocode}"));
  EXPECT_TRUE(at(d.text, a.code_ranges[1]).ends_with("\\end{macrocode*}"));
}

TEST(DocAssociations, NestedMacrosKeepTheirOwnBlocks) {
  const Documented d = associations_of("% \\begin{macro}{\\outer}\n"
                                       "%    \\begin{macrocode}\n"
                                       "\\def\\outer{}\n"
                                       "%    \\end{macrocode}\n"
                                       "% \\begin{macro}{\\inner}\n"
                                       "%    \\begin{macrocode}\n"
                                       "\\def\\inner{}\n"
                                       "%    \\end{macrocode}\n"
                                       "% \\end{macro}\n"
                                       "% \\end{macro}\n");
  // The outer macro comes first because it opens first, though it closes last. One block each
  // shows that the inner block is not also counted for the outer macro.
  ASSERT_EQ(d.associations.size(), 2u);
  EXPECT_EQ(d.associations[0].name, "\\outer");
  EXPECT_EQ(d.associations[1].name, "\\inner");
  ASSERT_EQ(d.associations[0].code_ranges.size(), 1u);
  ASSERT_EQ(d.associations[1].code_ranges.size(), 1u);
  EXPECT_TRUE(at(d.text, d.associations[0].code_ranges[0]).find("outer") != std::string::npos);
  EXPECT_TRUE(at(d.text, d.associations[1].code_ranges[0]).find("inner") != std::string::npos);
}

TEST(DocAssociations, EnvironmentNames) {
  struct Case {
    const char* argument;
    const char* name; // nullptr: no association
  };
  // Spaces around the name are trimmed, as { center } gives center. A parameter, an empty group or
  // a command is no plain name, and then the whole environment is left out.
  for (const Case& c : {Case{"{ center }", "center"}, Case{"{#1}", nullptr}, Case{"{}", nullptr},
                        Case{"{\\x}", nullptr}}) {
    const Documented d = associations_of(std::string("% \\begin{environment}") + c.argument +
                                         "\n% Text.\n% \\end{environment}\n");
    if (!c.name) {
      EXPECT_TRUE(d.associations.empty()) << c.argument;
      continue;
    }
    ASSERT_EQ(d.associations.size(), 1u) << c.argument;
    EXPECT_EQ(d.associations[0].name, c.name);
    EXPECT_EQ(d.associations[0].kind, DocKind::EnvironmentEnvironment);
    // An environment without code blocks still makes an association.
    EXPECT_TRUE(d.associations[0].code_ranges.empty());
  }
}

TEST(DocAssociations, DescribeCommands) {
  const Documented d =
      associations_of("% \\DescribeMacro{\\foo} and \\DescribeMacro\\bar text\n"
                      "% \\DescribeEnv{itemize} \\DescribeEnv \\DescribeMacro{}\n");
  // Five commands give three associations: \DescribeEnv followed by another command and
  // \DescribeMacro with empty braces name nothing.
  ASSERT_EQ(d.associations.size(), 3u);
  EXPECT_EQ(d.associations[0].name, "\\foo");
  EXPECT_EQ(d.associations[0].kind, DocKind::DescribeMacro);
  EXPECT_EQ(at(d.text, d.associations[0].range), "\\DescribeMacro{\\foo}");
  EXPECT_EQ(at(d.text, d.associations[0].name_range), "{\\foo}");
  EXPECT_EQ(d.associations[1].name, "\\bar");
  EXPECT_EQ(at(d.text, d.associations[1].range), "\\DescribeMacro\\bar");
  // Without braces the name range is the bare command.
  EXPECT_EQ(at(d.text, d.associations[1].name_range), "\\bar");
  EXPECT_EQ(d.associations[2].name, "itemize");
  EXPECT_EQ(d.associations[2].kind, DocKind::DescribeEnv);
  for (const DocAssociation& a : d.associations)
    EXPECT_TRUE(a.code_ranges.empty());
}

TEST(DocAssociations, NothingOutsideDocumentationConstructs) {
  // A code block alone has no name to attach to, so it gives nothing.
  EXPECT_TRUE(associations_of("%    \\begin{macrocode}\n\\def\\x{}\n%    \\end{macrocode}\n")
                  .associations.empty());
  EXPECT_TRUE(associations_of("\\section{A} text \\begin{itemize}\\item x\\end{itemize}")
                  .associations.empty());
  // Inside a command's argument nothing is documented.
  EXPECT_TRUE(associations_of("\\foo{\\DescribeMacro{\\x}}").associations.empty());
}

} // namespace
} // namespace quorvel::semantic::doc
