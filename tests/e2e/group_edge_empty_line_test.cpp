// An empty line right inside a group's braces (or an environment's body, or a bracket group) is
// a paragraph end that TeX reads there: `{\centering text` + empty line + `}` sets the text
// centred only because the paragraph ends inside the group. The layout keeps one empty line
// where the text has one or more, in every wrap mode and at any width, and a second run changes
// nothing.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quorvel::testing {
namespace {

// A line that holds only blanks (after the margin `%` of a documentation line in a `.dtx`).
bool is_blank_text_line(std::string_view line, bool dtx) {
  std::size_t at = line.find_first_not_of(" \t");
  if (dtx && at != std::string_view::npos && line[at] == '%') {
    at = line.find_first_not_of(" \t", at + 1);
  }
  return at == std::string_view::npos;
}

// What follows `pos` on its line is blank, and the next line is empty.
bool blank_line_follows(std::string_view out, std::size_t pos, bool dtx) {
  const std::size_t end = out.find('\n', pos);
  if (end == std::string_view::npos || !is_blank_text_line(out.substr(pos, end - pos), false)) {
    return false;
  }
  const std::size_t next = out.find('\n', end + 1);
  if (next == std::string_view::npos) return false;
  return is_blank_text_line(out.substr(end + 1, next - end - 1), dtx);
}

// What comes before `pos` on its line is blank (or the margin), and the line before is empty.
bool blank_line_precedes(std::string_view out, std::size_t pos, bool dtx) {
  const std::size_t start = out.rfind('\n', pos == 0 ? 0 : pos - 1);
  if (start == std::string_view::npos ||
      !is_blank_text_line(out.substr(start + 1, pos - start - 1), dtx)) {
    return false;
  }
  if (start == 0) return false;
  const std::size_t before = out.rfind('\n', start - 1);
  const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
  return is_blank_text_line(out.substr(from, start - from), dtx);
}

struct GroupEdgeCase {
  const char* file;
  std::string text;
  // An empty line must follow the first `after` and precede the last `before` (none if empty).
  const char* after;
  const char* before;
};

TEST(GroupEdgeEmptyLine, KeptAtTheStartAndEndOfAGroupInEveryWrapMode) {
  const GroupEdgeCase cases[] = {
      {"a.tex", "Hello {\n\nworld} more text.\n", "{", ""},
      {"a.tex", "{\n\n\\centering\nfoo\n\n}\n", "{", "}"},
      {"a.tex", "Text {\\centering words that are set centred here\n\n} after.\n", "", "}"},
      {"a.tex", "\\textbf{\n\nfoo}\n", "\\textbf{", ""},
      {"a.tex", "Some \\emph{words\n\n} and more.\n", "", "}"},
      {"a.tex", "\\parbox{5cm}{\n\ntext\n\n}\n", "{5cm}{", "}"},
      {"a.tex", "\\begin{center}\n\ntext\n\n\\end{center}\n", "\\begin{center}", "\\end{center}"},
      // Lines of blanks are empty lines; several make one paragraph end.
      {"a.tex", "a {  \n \t \n  b \n\t\n} c\n", "{", "}"},
      {"a.tex", "a {\n\n\n\nb\n\n\n} c\n", "{", "}"},
      // An empty group that holds only an empty line is still a paragraph end.
      {"a.tex", "a {\n\n} c\n", "{", ""},
      {"a.sty", "\\def\\x{\n\n  foo\n\n}\n", "\\x{", "}"},
      {"a.cls", "\\newcommand\\y{\n\n\\small text\n\n}\n", "\\y{", "}"},
      {"a.dtx", "% Some {\\small text\n%\n% } here.\n", "", "}"},
      {"a.dtx", "% Some {\n%\n% text} here.\n", "{", ""},
  };
  Sandbox tree;
  for (const GroupEdgeCase& c : cases) {
    const bool dtx = std::string_view(c.file).ends_with(".dtx");
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string out = format_twice(tree, c.file, wrap, width, c.text);
        const std::string_view after(c.after);
        const std::string_view before(c.before);
        if (!after.empty()) {
          const std::size_t at = out.find(after);
          ASSERT_NE(at, std::string::npos) << c.file << " " << wrap << " " << width << ":\n" << out;
          EXPECT_TRUE(blank_line_follows(out, at + after.size(), dtx))
              << c.file << " " << wrap << " " << width << ": " << c.text << "->\n"
              << out;
        }
        if (!before.empty()) {
          const std::size_t at = out.rfind(before);
          ASSERT_NE(at, std::string::npos) << c.file << " " << wrap << " " << width << ":\n" << out;
          EXPECT_TRUE(blank_line_precedes(out, at, dtx))
              << c.file << " " << wrap << " " << width << ": " << c.text << "->\n"
              << out;
        }
      }
    }
  }
}

// In expl3 code an empty line is no paragraph end; the layout there stays sound.
TEST(GroupEdgeEmptyLine, Expl3CodeFormatsToItself) {
  const std::string text = "\\ExplSyntaxOn\n\\cs_new:Npn \\foo:n #1\n  {\n\n    #1\n\n  }\n"
                           "\\ExplSyntaxOff\n";
  Sandbox tree;
  for (const char* file : {"a.tex", "a.sty"}) {
    for (const char* wrap : kEveryWrap) {
      format_twice(tree, file, wrap, "80", text);
    }
  }
}

} // namespace
} // namespace quorvel::testing
