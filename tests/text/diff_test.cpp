// The line diff and the `--check` report's hunks, compared with GNU `diff -U3` on the same
// texts.
#include "commands/diff_report.hpp"
#include "discovery/temp_tree.hpp"
#include "e2e/run_binary.hpp"
#include "text/diff.hpp"

#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quorvel::text {
namespace {

// GNU's unified output rewritten into the report's form: "@@ -a,b ..." becomes the header with
// the hunk's first input line (a + 1 when the hunk holds no input line), "---" separates
// hunks, and "\ No newline at end of file" takes the line feed off the line before it.
std::string gnu_as_report(const std::string& gnu, std::string_view path) {
  std::string out;
  bool first_hunk = true;
  std::size_t start = 0;
  std::size_t line_number = 0;
  while (start < gnu.size()) {
    const std::size_t lf = gnu.find('\n', start);
    const std::size_t end = lf == std::string::npos ? gnu.size() : lf + 1;
    const std::string_view line(gnu.data() + start, end - start);
    start = end;
    if (++line_number <= 2) continue; // the "---" and "+++" file lines
    if (line.starts_with("@@ -")) {
      const char* p = line.data() + 4;
      std::size_t a = 0;
      std::size_t b = 1;
      p = std::from_chars(p, line.data() + line.size(), a).ptr;
      if (*p == ',') std::from_chars(p + 1, line.data() + line.size(), b);
      if (!first_hunk) out += "---\n";
      first_hunk = false;
      out += "Diff in " + std::string(path) + ":" + std::to_string(b == 0 ? a + 1 : a) + ":\n";
    } else {
      // Lines, and the marker "\ No newline at end of file" that the report writes as well.
      out += line;
    }
  }
  return out;
}

struct TextPair {
  std::string before;
  std::string after;
};

// GNU's hunks for each pair of texts, in the report's form (empty for equal texts): one run of
// `diff -r -U3` over two directories that hold the pairs under the same names.
std::vector<std::string> gnu_reports(const std::vector<TextPair>& pairs) {
  testing::TempTree tree;
  const auto name = [](std::size_t i) {
    std::string digits = std::to_string(i);
    return "case" + std::string(6 - digits.size(), '0') + digits;
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    tree.write("old/" + name(i), pairs[i].before);
    tree.write("new/" + name(i), pairs[i].after);
  }
  testing::RunOptions options;
  options.cwd = tree.root().string();
  const testing::RunResult r = testing::run_program("diff", {"-r", "-U3", "old", "new"}, options);
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;

  // Each changed pair's output starts with the line "diff -r -U3 old/{name} new/{name}".
  std::vector<std::string> reports(pairs.size());
  std::size_t start = r.out.find("diff -r -U3 old/");
  while (start != std::string::npos) {
    const std::size_t body = r.out.find('\n', start) + 1;
    const std::size_t next = r.out.find("\ndiff -r -U3 old/", body);
    const std::size_t end = next == std::string::npos ? r.out.size() : next + 1;
    const std::size_t index = std::stoul(r.out.substr(start + 20, 6));
    reports.at(index) = gnu_as_report(r.out.substr(body, end - body), "F");
    start = next == std::string::npos ? next : next + 1;
  }
  return reports;
}

std::string ours(const std::string& before, const std::string& after) {
  return commands::render_file_diff("F", before, after, false);
}

TEST(LineDiff, SplitKeepsTerminators) {
  EXPECT_EQ(split_lines(""), std::vector<std::string_view>{});
  EXPECT_EQ(split_lines("a"), std::vector<std::string_view>{"a"});
  EXPECT_EQ(split_lines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a\r\n", "b\n", "\n", "c"}));
  EXPECT_EQ(split_lines("\n"), std::vector<std::string_view>{"\n"});
}

TEST(LineDiff, MatchesGnuDiffOnChosenCases) {
  const std::vector<TextPair> cases = {
      {"", ""},
      {"", "a\n"},
      {"a\n", ""},
      {"a\nb\n", "a\nb\n"},
      {"a", "a\n"},
      {"a\n", "a"},
      {"x\ny\nz", "x\ny\nz\n"},
      {"a\r\nb\r\nc\r\n", "a\nb\nc\n"},
      {"a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n"},
      {"a\rb\nc\n", "a\rb\nc \n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n",
       "1\nTWO\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\nFIFTEEN\n16\n"},
      // Changes 6 lines apart share a hunk; 7 lines apart they do not.
      {"c\n1\n2\n3\n4\n5\n6\nc\n", "C\n1\n2\n3\n4\n5\n6\nC\n"},
      {"c\n1\n2\n3\n4\n5\n6\n7\nc\n", "C\n1\n2\n3\n4\n5\n6\n7\nC\n"},
      {"a\nb\nb\nb\nc\n", "a\nb\nc\n"},
      {"a\nb\na\nb\na\n", "b\na\nb\n"},
      {"x\n\n\n\ny\n", "x\n\ny\n"},
      {"line one   \nline two\t\n\n\n", "line one\nline two\n"},
  };
  const std::vector<std::string> expected = gnu_reports(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ours(cases[i].before, cases[i].after), expected[i]) << "before:\n"
                                                                  << cases[i].before << "\nafter:\n"
                                                                  << cases[i].after;
  }
}

// Random edits over a small alphabet, so that many scripts of the same length exist and the
// tie-breaking shows.
std::string random_text(std::mt19937& rng, std::size_t lines) {
  static const char* const kWords[] = {"a", "b", "c", "d", "", "a b"};
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += kWords[rng() % std::size(kWords)];
    text += '\n';
  }
  return text;
}

std::string edited(std::mt19937& rng, const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(text))
    lines.emplace_back(line);
  const std::size_t edits = rng() % 6;
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t at = lines.empty() ? 0 : rng() % (lines.size() + 1);
    switch (rng() % 3) {
    case 0:
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), random_text(rng, 1));
      break;
    case 1:
      if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
      break;
    default:
      if (at < lines.size()) lines[at] = random_text(rng, 1);
      break;
    }
  }
  std::string out;
  for (const std::string& line : lines)
    out += line;
  if (!out.empty() && rng() % 5 == 0) out.pop_back(); // no final newline
  return out;
}

TEST(LineDiff, MatchesGnuDiffOnRandomEdits) {
  std::mt19937 rng(20240611);
  std::vector<TextPair> cases;
  for (int i = 0; i < 1500; ++i) {
    std::string before = random_text(rng, rng() % 40);
    std::string after = edited(rng, before);
    cases.push_back({std::move(before), std::move(after)});
  }
  const std::vector<std::string> expected = gnu_reports(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_EQ(ours(cases[i].before, cases[i].after), expected[i]) << "case " << i << "\nbefore:\n"
                                                                  << cases[i].before << "\nafter:\n"
                                                                  << cases[i].after;
  }
}

TEST(LineDiff, ScriptRunsAlternateAndCoverBothTexts) {
  const std::vector<std::string_view> before{"a\n", "b\n", "c\n", "d\n"};
  const std::vector<std::string_view> after{"a\n", "x\n", "c\n", "d\n", "e\n"};
  const std::vector<DiffOp> expected{{DiffTag::Equal, 0, 1, 0, 1},
                                     {DiffTag::Replace, 1, 1, 1, 1},
                                     {DiffTag::Equal, 2, 2, 2, 2},
                                     {DiffTag::Insert, 4, 0, 4, 1}};
  EXPECT_EQ(diff_lines(before, after), expected);
}

// Large texts: many edits over few distinct lines (lines that match too often are left out of
// the search), two unrelated texts (the search gives up on a shortest script and settles, as
// GNU's does), and two texts without a common line.
TEST(LineDiff, MatchesGnuDiffOnLargeTexts) {
  std::mt19937 rng(7);
  std::vector<TextPair> cases;
  std::string base = random_text(rng, 3000);
  std::string changed = base;
  for (int i = 0; i < 40; ++i)
    changed = edited(rng, changed + "\n");
  cases.push_back({base, changed});
  cases.push_back({random_text(rng, 20000), random_text(rng, 20000)});
  std::string before;
  std::string after;
  for (int i = 0; i < 12000; ++i) {
    before += "old line " + std::to_string(i) + "\n";
    after += "new line " + std::to_string(i) + "\n";
  }
  cases.push_back({before, after});

  const std::vector<std::string> expected = gnu_reports(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ours(cases[i].before, cases[i].after), expected[i]) << "case " << i;
  }
  const std::vector<std::string_view> old_lines = split_lines(before);
  const std::vector<std::string_view> new_lines = split_lines(after);
  EXPECT_EQ(diff_lines(old_lines, new_lines),
            std::vector<DiffOp>{(DiffOp{DiffTag::Replace, 0, 12000, 0, 12000})});
}

TEST(LineDiff, ColouredLinesPutTheLineFeedAfterTheReset) {
  EXPECT_EQ(commands::render_file_diff("a.tex", "x\ny", "x\nz\n", true),
            "Diff in a.tex:1:\n x\n\x1b[31m-y\x1b[0m\n\\ No newline at end of file\n"
            "\x1b[32m+z\x1b[0m\n");
}

} // namespace
} // namespace quorvel::text
