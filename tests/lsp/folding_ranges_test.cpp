// Folding ranges of sections, environments and comment runs, and selection ranges.
#include "database/database.hpp"
#include "lsp/folding_ranges.hpp"
#include "lsp/open_document.hpp"
#include "lsp/selection_ranges.hpp"
#include "support/small_stack.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using fixtures::open_document;

// The folds written as `start-end` with a `c` for comment runs.
std::string folds_of(const Json& folds) {
  std::string out;
  for (const Json& fold : folds) {
    if (!out.empty()) out += ' ';
    out += std::to_string(fold["startLine"].get<int>()) + "-" +
           std::to_string(fold["endLine"].get<int>());
    if (fold.contains("kind")) {
      EXPECT_EQ(fold["kind"], "comment");
      out += 'c';
    }
    EXPECT_FALSE(fold.contains("startCharacter"));
  }
  return out;
}

std::string folds_of(std::string text, discovery::FileKind kind = discovery::FileKind::Tex) {
  incremental::IncrementalDb db;
  return folds_of(folding_ranges(db.snapshot(), open_document("/p/a.tex", std::move(text), kind)));
}

TEST(FoldingRanges, SectionsEnvironmentsAndCommentRuns) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\\section{A}\ntext\n\n\\section{B}\nmore", "0-2 3-4"},
      // A section whose next heading follows on the next line spans one line.
      {"\\section{A}\n\\section{B}\nx", "1-2"},
      // A subsection ends at its next sibling or at its parent's end.
      {"\\section{A}\n\\subsection{a}\nx\n\\subsection{b}\ny\n\\section{B}", "0-4 1-2 3-4"},
      // The fold starts on the title's line.
      {"\\section\n{A}\nx\n", "1-2"},
      {"\\begin{x}\\end{x}\n", ""},
      {"\\begin{x}\n\\end{x}\n", "0-1"},
      {"\\begin{a}\n\\begin{b}\n\\end{b}\n\\end{a}", "0-3 1-2"},
      {"% a\n% b\n", "0-1c"},
      {"  % a\n\t% b\n% c\nx", "0-2c"},
      {"% a\nx\n% b\n", ""},
      {"x % a\n% b\n", ""},
      {"% a\n", ""},
      {"% a\n% b\nx\n% c\n% d\n", "0-1c 3-4c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(folds_of(c.text), c.expected) << c.text;
  EXPECT_EQ(folds_of("% a\n% b\n", discovery::FileKind::Bib), "");
}

TEST(FoldingRanges, DocumentationMarginsOfTheDatabaseParseCountAsContent) {
  const std::string text = "% \\section{A}\n% text\n% more\n";
  incremental::IncrementalDb db;
  db.set_file_text("/p/a.dtx", text);
  const Json folds =
      folding_ranges(db.snapshot(), open_document("/p/a.dtx", text, discovery::FileKind::Dtx));
  EXPECT_EQ(folds_of(folds), "0-2");
  // The open text differs: it is parsed plainly, where the lines are comments.
  const Json plain = folding_ranges(
      db.snapshot(), open_document("/p/a.dtx", text + "% x\n", discovery::FileKind::Dtx));
  EXPECT_EQ(folds_of(plain), "0-3c");
}

// The selection chain of one position, innermost first, as the texts of its ranges.
std::vector<std::string> chain(const Json& selection, const std::string& text) {
  std::vector<std::string> out;
  const Json* range = &selection;
  while (range) {
    // Single-line texts only: the character is the byte column.
    const auto start = (*range)["range"]["start"]["character"].get<std::size_t>();
    const auto end = (*range)["range"]["end"]["character"].get<std::size_t>();
    out.push_back(text.substr(start, end - start));
    range = range->contains("parent") ? &(*range)["parent"] : nullptr;
  }
  return out;
}

Json positions(std::initializer_list<std::uint32_t> characters) {
  Json list = Json::array();
  for (const std::uint32_t character : characters)
    list.push_back(Json{{"line", 0}, {"character", character}});
  return Json{{"positions", list}};
}

TEST(SelectionRanges, GrowFromTheTokenToTheDocument) {
  const std::string text = "\\section{Intro words} x";
  incremental::IncrementalDb db;
  const Json answers =
      selection_ranges(db.snapshot(), open_document("/p/a.tex", text), positions({16, 15, 14}));
  ASSERT_EQ(answers.size(), 3u);
  // Inside a word of the title: the word, then every enclosing node, each range once.
  const std::vector<std::string> inside = chain(answers[0], text);
  ASSERT_GE(inside.size(), 3u);
  EXPECT_EQ(inside.front(), "words");
  EXPECT_EQ(inside.back(), text);
  for (std::size_t i = 1; i < inside.size(); ++i) {
    EXPECT_NE(inside[i], inside[i - 1]);
    EXPECT_NE(inside[i].find(inside[i - 1]), std::string::npos);
  }
  EXPECT_NE(std::find(inside.begin(), inside.end(), "{Intro words}"), inside.end());
  // At the start of a word after a space: the word; at the end of a word before a space: the
  // word, not the space.
  EXPECT_EQ(chain(answers[1], text).front(), "words");
  EXPECT_EQ(chain(answers[2], text).front(), "Intro");
}

TEST(SelectionRanges, PositionsBuiltInCodeAreReadToo) {
  // Numbers parsed from a message are unsigned; numbers put into JSON by code are signed.
  incremental::IncrementalDb db;
  const Json params = {{"positions", Json::array({Json{{"line", 0}, {"character", 4}},
                                                  Json{{"line", -1}, {"character", -3}}})}};
  const Json answers = selection_ranges(db.snapshot(), open_document("/p/a.tex", "ab cd"), params);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(chain(answers[0], "ab cd").front(), "cd");
  EXPECT_EQ(chain(answers[1], "ab cd").front(), "ab"); // negative numbers count as 0
}

TEST(SelectionRanges, EmptyDocumentAndBibFiles) {
  incremental::IncrementalDb db;
  const Json empty = selection_ranges(db.snapshot(), open_document("/p/a.tex", ""), positions({0}));
  EXPECT_EQ(empty, Json::parse(R"([{"range":{"start":{"line":0,"character":0},
                                             "end":{"line":0,"character":0}}}])"));
  const Json bib = selection_ranges(
      db.snapshot(), open_document("/p/a.bib", "@book{a,}", discovery::FileKind::Bib),
      positions({4, 2}));
  EXPECT_EQ(bib, Json::parse(R"([{"range":{"start":{"line":0,"character":4},
                                           "end":{"line":0,"character":4}}},
                                 {"range":{"start":{"line":0,"character":2},
                                           "end":{"line":0,"character":2}}}])"));
}

TEST(SelectionRanges, DeepNestingOnAPoolThreadStack) {
  // Past the parser's nesting limit: the chain is as long as the tree is deep, and neither
  // building it nor freeing it may recurse on that depth.
  const std::string text = std::string(5000, '{') + "x" + std::string(5000, '}');
  incremental::IncrementalDb db;
  const auto request = open_document("/p/a.tex", text);
  test_support::run_on_small_stack(1u << 20, [&] {
    const Json answers = selection_ranges(db.snapshot(), request, positions({5000}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["range"]["start"]["character"], 5000);
  });
}

} // namespace
} // namespace quorvel::lsp
