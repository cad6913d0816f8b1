// Findings as pretty and concise text.
#include "lint_support.hpp"
#include "linter/render.hpp"

#include <gtest/gtest.h>
#include <map>

namespace quorvel::linter::render {
namespace {

using testing::finding_at;

// A lookup over fixed texts.
SourceLookup sources(const std::map<std::string, std::string>& texts) {
  // The lookup captures the map by reference and returns views into its strings, so the map must
  // outlive the lookup and everything read through it. A temporary map would leave it dangling.
  return [&texts](std::string_view path) -> std::optional<std::string_view> {
    const auto it = texts.find(std::string(path));
    if (it == texts.end()) return std::nullopt;
    return std::string_view(it->second);
  };
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(RenderConcise, LinesAndCharacterColumns) {
  const std::map<std::string, std::string> texts = {{"a.tex", "first\n\xC3\xA9 = x\n"},
                                                    {"b.tex", "b\n"}};
  const std::vector<Finding> findings = {
      finding_at("rule-b", 0, 1, "in b", "b.tex"),
      finding_at("rule-a", 11, 12, "after the accent", "a.tex"),
      finding_at("rule-a", 0, 0, "at the start", "a.tex"),
      finding_at("rule-c", 0, 1, "no source", "missing.tex"),
  };
  // Files are ordered by path, but findings within a file keep their input order, so 2:5 comes
  // before 1:1. Where the lookup has no text, an offset cannot be turned into a line and column,
  // and both are left out.
  EXPECT_EQ(render(findings, OutputFormat::Concise, false, sources(texts)),
            "a.tex:2:5: warning [rule-a] after the accent\n"
            "a.tex:1:1: warning [rule-a] at the start\n"
            "b.tex:1:1: warning [rule-b] in b\n"
            "missing.tex: warning [rule-c] no source\n");
}

TEST(RenderConcise, GroupsByPathPartByPart) {
  // A plain byte comparison would put `a.tex` first, as `.` sorts before `/`. Comparing part by
  // part sets `a` against `a.tex`, and the shorter part wins.
  const std::vector<Finding> findings = {finding_at("r", 0, 0, "m", "a.tex"),
                                         finding_at("r", 0, 0, "m", "a/b.tex")};
  // A null lookup is allowed and acts as if no file had a source.
  EXPECT_EQ(render(findings, OutputFormat::Concise, false, nullptr), "a/b.tex: warning [r] m\n"
                                                                     "a.tex: warning [r] m\n");
}

TEST(RenderHuman, EscapesControlCharactersFromDocuments) {
  // The escape character sits in the path, the source line and the message, so each place where
  // document text can reach the terminal is covered.
  const std::map<std::string, std::string> texts = {{"a\x1B.tex", "x\x1B[2Jy\n"}};
  const std::vector<Finding> findings = {finding_at("r", 1, 5, "`\x1B[2J` found", "a\x1B.tex")};
  for (const OutputFormat format : {OutputFormat::Pretty, OutputFormat::Concise}) {
    const std::string out = render(findings, format, false, sources(texts));
    EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
    // The control character alone is replaced by its code in braces; the printable `[2J` after it
    // stays as it was.
    EXPECT_NE(out.find("\\u{1B}[2J"), std::string::npos) << out;
  }
}

TEST(RenderPretty, WindowHoldsOneLineOfContextEachSide) {
  const std::map<std::string, std::string> texts = {{"d.tex", numbered_lines(12)}};
  const std::string& text = texts.at("d.tex");
  const auto at_line = [&](int line) {
    const std::size_t start = text.find("line " + std::to_string(line) + "\n");
    return finding_at("r", start, start + 4, "here", "d.tex");
  };
  // The first line has nothing before it, so the window starts at the line itself and the gutter
  // is one digit wide.
  EXPECT_EQ(render({at_line(1)}, OutputFormat::Pretty, false, sources(texts)), "warning: r\n"
                                                                               " --> d.tex:1:1\n"
                                                                               "  |\n"
                                                                               "1 | line 1\n"
                                                                               "  | ^^^^ here\n"
                                                                               "2 | line 2\n"
                                                                               "  |\n"
                                                                               "\n");
  // The gutter is as wide as the largest number shown, here 11, so 9 is padded and the arrow and
  // the bars move right by one.
  EXPECT_EQ(render({at_line(10)}, OutputFormat::Pretty, false, sources(texts)), "warning: r\n"
                                                                                "  --> d.tex:10:1\n"
                                                                                "   |\n"
                                                                                " 9 | line 9\n"
                                                                                "10 | line 10\n"
                                                                                "   | ^^^^ here\n"
                                                                                "11 | line 11\n"
                                                                                "   |\n"
                                                                                "\n");
  EXPECT_EQ(render({at_line(12)}, OutputFormat::Pretty, false, sources(texts)), "warning: r\n"
                                                                                "  --> d.tex:12:1\n"
                                                                                "   |\n"
                                                                                "11 | line 11\n"
                                                                                "12 | line 12\n"
                                                                                "   | ^^^^ here\n"
                                                                                "   |\n"
                                                                                "\n");
}

TEST(RenderPretty, RelatedLocationsInTheSameAndOtherFiles) {
  const std::map<std::string, std::string> texts = {{"main.tex", numbered_lines(6)},
                                                    {"other.tex", "x\n\\label{a}\ny\n"}};
  Finding finding = finding_at("duplicate-label", 7, 11, "duplicate label", "main.tex");
  // A hint is headed `help` in this layout.
  finding.severity = Severity::Hint;
  finding.related = {RelatedInfo{"main.tex", "first here", 28, 32},
                     RelatedInfo{"other.tex", "also here", 2, 11},
                     RelatedInfo{"gone.tex", "not shown", 0, 1}};
  EXPECT_EQ(render({finding}, OutputFormat::Pretty, false, sources(texts)),
            "help: duplicate-label\n"
            " --> main.tex:2:1\n"
            "  |\n"
            "1 | line 1\n"
            "2 | line 2\n"
            "  | ^^^^ duplicate label\n"
            "3 | line 3\n"
            "4 | line 4\n"
            "5 | line 5\n"
            "  | ---- first here\n"
            "6 | line 6\n"
            "  |\n"
            " ::: other.tex:2:1\n"
            "  |\n"
            "1 | x\n"
            "2 | \\label{a}\n"
            "  | --------- also here\n"
            "3 | y\n"
            "  |\n"
            "\n");
}

// The origin's column counts characters, whatever order the findings of a line come in, and
// stops at the line's break.
TEST(RenderPretty, OriginColumnsCountCharactersInAnyOrder) {
  // Line 2 is "é é x" (bytes 7..13), then CR LF; line 3 is "ü" (bytes 16..17).
  const std::map<std::string, std::string> texts = {
      {"a.tex", "first\r\n\xC3\xA9 \xC3\xA9 x\r\n\xC3\xBC\r\n"}};
  const std::vector<Finding> findings = {
      finding_at("r", 13, 14, "x", "a.tex"),     finding_at("r", 10, 12, "second", "a.tex"),
      finding_at("r", 14, 14, "break", "a.tex"), finding_at("r", 16, 18, "u", "a.tex"),
      finding_at("r", 7, 8, "first", "a.tex"),
  };
  std::vector<std::string> origins;
  const std::string out = render(findings, OutputFormat::Pretty, false, sources(texts));
  // Collects what follows each arrow up to the end of its line. The search moves on by one byte,
  // and the other file separator, `:::`, would not match.
  for (std::size_t at = out.find("--> "); at != std::string::npos; at = out.find("--> ", at + 1))
    origins.push_back(out.substr(at + 4, out.find('\n', at) - at - 4));
  // The reports come in input order, not by position in the file.
  EXPECT_EQ(origins, (std::vector<std::string>{"a.tex:2:5", "a.tex:2:3", "a.tex:2:6", "a.tex:3:1",
                                               "a.tex:2:1"}));
}

TEST(RenderPretty, WithoutSourceFallsBackToOneLine) {
  // With no source there is no window to draw, so the output takes the concise form, and the
  // severity is then written `hint` and not `help`.
  Finding finding = finding_at("r", 3, 4, "message", "nowhere.tex");
  finding.severity = Severity::Hint;
  EXPECT_EQ(render({finding}, OutputFormat::Pretty, false, nullptr),
            "nowhere.tex: hint [r] message\n");
}

} // namespace
} // namespace quorvel::linter::render
