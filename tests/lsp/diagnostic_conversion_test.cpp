// Findings and parse errors as diagnostics: fields, tags, links, related places, encodings.
#include "lsp/diagnostic_conversion.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// Offsets are bytes into the text that the caller's mapper was built from. The path matches the
// /p/a.tex that the LaTeX tests pass as the document, which matters when related places are
// compared with it.
linter::Finding finding_of(std::string_view rule, std::size_t start, std::size_t end) {
  linter::Finding finding;
  finding.path = "/p/a.tex";
  finding.rule = rule;
  finding.start = start;
  finding.end = end;
  finding.message = "message of " + std::string(rule);
  finding.severity = linter::Severity::Info;
  return finding;
}

// In the protocol, tag 1 marks unnecessary code and tag 2 deprecated code. The last case shows
// that a rule outside these groups gets no tag.
TEST(DiagnosticConversion, TagsFollowTheRuleId) {
  const struct {
    std::string_view rule;
    std::vector<int> tags;
  } cases[] = {
      {"unreferenced-label", {1}},
      {"deprecated-command", {2}},
      {"primitive-command", {2}},
      {"obsolete-environment", {2}},
      {"ellipsis", {}},
  };
  const std::string text = "some text\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  for (const auto& c : cases) {
    const Diagnostic diagnostic =
        finding_to_diagnostic(mapper, finding_of(c.rule, 0, 4), true, "/p/a.tex");
    EXPECT_EQ(diagnostic.tags, c.tags) << c.rule;
    const Json json = diagnostic;
    // An empty tag list must leave the key out of the JSON altogether, not write an empty array.
    EXPECT_EQ(json.contains("tags"), !c.tags.empty()) << c.rule;
  }
}

TEST(DiagnosticConversion, FillsTheFieldsOfALatexFinding) {
  const std::string text = "one\ntwo three\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  const Json json = finding_to_diagnostic(mapper, finding_of("ellipsis", 8, 13), true, "/p/a.tex");
  EXPECT_EQ(json["range"], (Json{{"start", {{"line", 1}, {"character", 4}}},
                                 {"end", {{"line", 1}, {"character", 9}}}}));
  // Severity::Info becomes 3, the protocol's number for information.
  EXPECT_EQ(json["severity"], 3);
  EXPECT_EQ(json["code"], "ellipsis");
  EXPECT_EQ(json["source"], "quorvel");
  EXPECT_EQ(json["message"], "message of ellipsis");
  // The test fixes the scheme and the end of the address, where the rule id is the fragment, and
  // leaves the host open.
  const std::string href = json["codeDescription"]["href"];
  EXPECT_TRUE(href.starts_with("https://"));
  EXPECT_TRUE(href.ends_with("/reference/linter-rules.html#ellipsis")) << href;
  // Optional members without content are left out, so a client does not see empty or null values.
  EXPECT_FALSE(json.contains("relatedInformation"));
  EXPECT_FALSE(json.contains("data"));
}

TEST(DiagnosticConversion, BibtexFindingsHaveACodeButNoLink) {
  const std::string text = "@article{a,}\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  // The false argument is what separates this call from the LaTeX ones: the rule id stays as the
  // code, but no documentation link is added.
  const Json json =
      finding_to_diagnostic(mapper, finding_of("missing-field", 0, 8), false, "/p/a.bib");
  EXPECT_EQ(json["code"], "missing-field");
  EXPECT_FALSE(json.contains("codeDescription"));
}

TEST(DiagnosticConversion, RelatedPlacesInOtherFilesPointAtTheirStart) {
  const std::string text = "first\nsecond\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  linter::Finding finding = finding_of("duplicate-label", 0, 5);
  finding.related = {
      {"/p/./a.tex", "here", 6, 12}, // the document itself, spelled differently
      {"/p/other.tex", "there", 40, 44},
  };
  // The mapper knows the text of one document. A related place in that document gets its real
  // range, while one in another file cannot be converted and falls back to 0:0.
  const Diagnostic diagnostic = finding_to_diagnostic(mapper, std::move(finding), true, "/p/a.tex");
  ASSERT_EQ(diagnostic.related_information.size(), 2u);
  const Json json = diagnostic;
  // The two spellings of the path are recognised as the same file, yet the URI keeps the spelling
  // of the finding.
  EXPECT_EQ(json["relatedInformation"][0], (Json{{"location",
                                                  {{"uri", "file:///p/./a.tex"},
                                                   {"range",
                                                    {{"start", {{"line", 1}, {"character", 0}}},
                                                     {"end", {{"line", 1}, {"character", 6}}}}}}},
                                                 {"message", "here"}}));
  EXPECT_EQ(json["relatedInformation"][1]["location"]["uri"], "file:///p/other.tex");
  EXPECT_EQ(
      json["relatedInformation"][1]["location"]["range"],
      (Json{{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}));
}

TEST(DiagnosticConversion, ParseErrorsAreErrorsWithoutCode) {
  const std::string text = "ab}\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf8);
  std::vector<Diagnostic> out;
  // The second error has an empty range, start and end both 3, and must still become a diagnostic.
  const std::vector<parser::ParseError> errors{{"unexpected }", 2, 3}, {"second", 3, 3}};
  parse_errors_to_diagnostics(errors, mapper, out);
  ASSERT_EQ(out.size(), 2u);
  const Json json = out[0];
  // Comparing the whole object also proves that there is no code, tag or link member.
  EXPECT_EQ(json, (Json{{"range",
                         {{"start", {{"line", 0}, {"character", 2}}},
                          {"end", {{"line", 0}, {"character", 3}}}}},
                        {"severity", 1},
                        {"source", "quorvel"},
                        {"message", "unexpected }"}}));
  EXPECT_EQ(out[1].message, "second");
}

TEST(DiagnosticConversion, CharactersCountInTheNegotiatedEncoding) {
  const std::string text = "\xc3\xa9\xf0\x9f\x98\x80 x\n"; // é, an emoji, a space, x
  const std::size_t x = text.find('x');
  // The x follows 2 + 4 + 1 = 7 bytes, which UTF-8 counts as they are. UTF-16 counts 1 + 2 + 1 = 4
  // units, because the emoji is a surrogate pair.
  for (const auto& [encoding, character] : {std::pair{text::PositionEncoding::Utf16, 4u},
                                            std::pair{text::PositionEncoding::Utf8, 7u}}) {
    const text::PositionMapper mapper(text, encoding);
    const Diagnostic diagnostic =
        finding_to_diagnostic(mapper, finding_of("ellipsis", x, x + 1), true, "/p/a.tex");
    EXPECT_EQ(diagnostic.range.start.character, character);
  }
}

TEST(DiagnosticConversion, RuleLinksNeedUriCharacters) {
  EXPECT_TRUE(rule_documentation_link("dash-length").has_value());
  // The id goes into the address as it stands. A blank is not allowed in a URI and a second #
  // would not fit in a fragment, so such ids get no link at all.
  EXPECT_FALSE(rule_documentation_link("bad id").has_value());
  EXPECT_FALSE(rule_documentation_link("a#b").has_value());
}

} // namespace
} // namespace quorvel::lsp
