// The annotated snippet renderer.
#include "snippet/escape.hpp"
#include "snippet/snippet.hpp"
#include "text/line_index.hpp"

#include <gtest/gtest.h>

namespace quorvel::snippet {
namespace {

Snippet snippet_of(std::string_view source, std::size_t first_line,
                   std::vector<Annotation> annotations) {
  Snippet snippet;
  snippet.source = source;
  snippet.first_line = first_line;
  snippet.origin = "doc.tex";
  snippet.annotations = std::move(annotations);
  return snippet;
}

std::string plain(Level level, std::vector<Snippet> snippets) {
  Message message;
  message.level = level;
  message.title = "rule-id";
  message.snippets = std::move(snippets);
  return render(message, false);
}

TEST(Snippet, MarksSingleLineAnnotations) {
  const std::string source = "first line\nsecond {\\bf x} line\nthird\n";
  EXPECT_EQ(
      plain(Level::Warning,
            {snippet_of(source, 9, {{19, 22, "use \\textbf", true}, {18, 19, "here", false}})}),
      "warning: rule-id\n"
      "  --> doc.tex:10:9\n"
      "   |\n"
      " 9 | first line\n"
      "10 | second {\\bf x} line\n"
      "   |        - here\n"
      "   |         ^^^ use \\textbf\n"
      "11 | third\n"
      "   |\n");
}

TEST(Snippet, DrawsAnnotationsThatSpanLines) {
  const std::string source = "a\n\\begin{x}\n  body\n\\end{x} tail\nz\n";
  // The environment (bytes 2..26) and, inside it, "body" (14..18).
  EXPECT_EQ(plain(Level::Error,
                  {snippet_of(source, 1, {{2, 26, "unclosed", true}, {14, 18, "inner", false}})}),
            "error: rule-id\n"
            " --> doc.tex:2:1\n"
            "  |\n"
            "1 |   a\n"
            "2 |   \\begin{x}\n"
            "  |  _^\n"
            "3 | |   body\n"
            "  | |   ---- inner\n"
            "4 | | \\end{x} tail\n"
            "  | |_______^ unclosed\n"
            "5 |   z\n"
            "  |\n");
}

TEST(Snippet, NestedSpansTakeTheirOwnLanes) {
  const std::string source = "one\ntwo three\nfour\nfive six\nseven\n";
  EXPECT_EQ(plain(Level::Warning,
                  {snippet_of(source, 1, {{4, 26, "outer", true}, {8, 22, "inner", false}})}),
            "warning: rule-id\n"
            " --> doc.tex:2:1\n"
            "  |\n"
            "1 |    one\n"
            "2 |    two three\n"
            "  |  __^\n"
            "  | | _____-\n"
            "3 | || four\n"
            "4 | || five six\n"
            "  | |________^ outer\n"
            "  |  |___- inner\n"
            "5 |    seven\n"
            "  |\n");
}

TEST(Snippet, FoldsLongStretchesWithoutAnnotations) {
  std::string source;
  for (int i = 1; i <= 12; ++i)
    source += "line " + std::to_string(i) + "\n";
  const std::size_t second = source.find("line 2");
  const std::size_t eleventh = source.find("line 11");
  EXPECT_EQ(plain(Level::Help, {snippet_of(source, 1,
                                           {{second, second + 4, "first", true},
                                            {eleventh, eleventh + 4, "second", false}})}),
            "help: rule-id\n"
            "  --> doc.tex:2:1\n"
            "   |\n"
            " 1 | line 1\n"
            " 2 | line 2\n"
            "   | ^^^^ first\n"
            " 3 | line 3\n"
            "...\n"
            "10 | line 10\n"
            "11 | line 11\n"
            "   | ---- second\n"
            "12 | line 12\n"
            "   |\n");
}

TEST(Snippet, PointsAtEmptyRangesAndTheEndOfTheText) {
  EXPECT_EQ(plain(Level::Error, {snippet_of("x\n", 1, {{2, 2, "end of input", true}})}),
            "error: rule-id\n"
            " --> doc.tex:2:1\n"
            "  |\n"
            "1 | x\n"
            "2 |\n"
            "  | ^ end of input\n"
            "  |\n");
  EXPECT_EQ(plain(Level::Info, {snippet_of("ab\r\ncd\r\n", 4, {{1, 1, "", true}})}),
            "info: rule-id\n"
            " --> doc.tex:4:2\n"
            "  |\n"
            "4 | ab\n"
            "  |  ^\n"
            "5 | cd\n"
            "  |\n");
}

TEST(Snippet, AlignsMarksUnderTabsAndWideCharactersAndEscapesControls) {
  const std::string source = "\t\xE6\xBC\xA2 \x1B[31m\n";
  // The mark under "\x1B[31m" (bytes 5..10), after a tab (4 columns), a wide character (2) and a
  // blank; the escape character shows as "\u{1B}".
  EXPECT_EQ(plain(Level::Warning, {snippet_of(source, 1, {{5, 10, "red \x1B[0m", true}})}),
            "warning: rule-id\n"
            " --> doc.tex:1:4\n"
            "  |\n"
            "1 |     \xE6\xBC\xA2 \\u{1B}[31m\n"
            "  |        ^^^^^^^^^^ red \\u{1B}[0m\n"
            "  |\n");
}

TEST(Snippet, CutsLongLinesToTheTextAroundTheirMarks) {
  // A minified line: every finding on it would print all of it. It is shown from 100 bytes
  // before its first mark to 100 bytes after its last, with "..." where text is left out; a
  // long line without marks shows its first 100 bytes; a line of 1,024 bytes is shown whole.
  const std::string before(1500, 'a');
  const std::string after(2000, 'b');
  const std::string long_line = before + "{\\bf x}" + after;
  const std::string next(1100, 'c');
  const std::string source = long_line + "\n" + next + "\n";
  EXPECT_EQ(plain(Level::Warning, {snippet_of(source, 1, {{1501, 1504, "use \\textbf", true}})}),
            "warning: rule-id\n"
            " --> doc.tex:1:1502\n"
            "  |\n"
            "1 | ..." +
                std::string(99, 'a') + "{\\bf x}" + std::string(97, 'b') +
                "...\n"
                "  | " +
                std::string(103, ' ') +
                "^^^ use \\textbf\n"
                "2 | " +
                std::string(100, 'c') +
                "...\n"
                "  |\n");

  // A span that starts and ends on long lines; a part never starts inside a character (here
  // the "\xC3\xA9" at bytes 1200 and 1201 of each line).
  const std::string wide = std::string(1200, 'd') + "\xC3\xA9" + std::string(300, 'e');
  const std::size_t second = wide.size() + 1;
  const std::string two = wide + "\n" + wide + "\n";
  EXPECT_EQ(plain(Level::Error, {snippet_of(two, 1, {{1301, second + 1301, "span", true}})}),
            "error: rule-id\n"
            " --> doc.tex:1:1301\n"
            "  |\n"
            "1 |   ...\xC3\xA9" +
                std::string(199, 'e') +
                "...\n"
                "  |  " +
                std::string(104, '_') + "^\n" + "2 | | ...\xC3\xA9" + std::string(198, 'e') +
                "...\n" + "  | |" + std::string(103, '_') + "^ span\n" + "  |\n");

  const std::string exact = std::string(1024, 'f') + "\n";
  EXPECT_NE(plain(Level::Help, {snippet_of(exact, 1, {{1000, 1001, "", true}})})
                .find("1 | " + std::string(1024, 'f') + "\n"),
            std::string::npos);
}

TEST(Snippet, StyledOutputColoursTheLevelAndTheMarks) {
  Message message;
  message.level = Level::Error;
  message.title = "rule-id";
  message.snippets.push_back(snippet_of("abc\n", 1, {{0, 1, "label", true}}));
  const std::string styled = render(message, true);
  EXPECT_NE(styled.find("\x1B["), std::string::npos);
  EXPECT_NE(styled.find("label"), std::string::npos);
  EXPECT_EQ(render(message, false).find('\x1B'), std::string::npos);
}

// A snippet told where its lines start (by the index of the whole text) renders as one that
// finds them itself: line breaks of each kind, long and non-ASCII lines, windows that end at a
// line start, inside the text or at its end.
TEST(Snippet, RendersTheSameWithTheIndexOfTheWholeText) {
  const std::string long_ascii = "x " + std::string(3000, 'a') + " y";
  const std::string long_utf8 = "\xC3\xA9t\xC3\xA9 " + std::string(1500, 'b') + " \xE2\x80\x9Cz";
  struct Case {
    std::string text;
    std::size_t from; // window start (a line start)
    std::size_t to;   // window end (a line start or the text's end)
    std::size_t mark;
  };
  const std::vector<Case> cases = {
      {"a\nb\r\nc\rd\n", 0, 9, 4},
      {"zero\n" + long_ascii + "\nlast", 5, 5 + long_ascii.size() + 5, 5 + 2500},
      {"zero\r\n" + long_utf8 + "\r\nlast\r\n", 6, 6 + long_utf8.size() + 8, 6 + 1200},
      {"one\n" + long_ascii, 4, 4 + long_ascii.size(), 4 + long_ascii.size() - 1},
      {"one\ntwo\n", 4, 8, 5},
  };
  for (const Case& c : cases) {
    const text::LineIndex index(c.text);
    const std::string_view source = std::string_view(c.text).substr(c.from, c.to - c.from);
    Snippet scanned = snippet_of(source, 7, {{c.mark - c.from, c.mark - c.from + 1, "m", true}});
    Snippet indexed = scanned;
    indexed.index = &index;
    indexed.index_base = c.from;
    EXPECT_EQ(plain(Level::Warning, {indexed}), plain(Level::Warning, {scanned})) << c.text.size();
  }
}

TEST(Escape, ShowsControlsAndBrokenBytes) {
  EXPECT_EQ(escape_for_terminal("a\tb\x07"
                                "c\x7F\xC2\x85"
                                "d\xFF"
                                "e\xC3\xA9"),
            "a\tb\\u{7}c\\u{7F}\\u{85}d\xEF\xBF\xBD"
            "e\xC3\xA9");
}

} // namespace
} // namespace quorvel::snippet
