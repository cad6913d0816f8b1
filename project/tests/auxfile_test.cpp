/*
 * Checks how `.aux` text becomes label numbers, contents entries and inputs, and how these are
 * gathered across a project. Literal text goes through `parse_aux_text`; the fixture tests then
 * write small trees to a temporary directory and follow `\@input` from file to file, merging into
 * one `AuxData`.
 */
#include "discovery/temp_tree.hpp"
#include "project/auxfile.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace quorvel::project::auxfile {
namespace {

TEST(AuxText, LabelsContentsAndInputs) {
  const AuxFile file = parse_aux_text(
      "\\relax\n"
      "\\newlabel{sec:intro}{{1}{2}{Introduction}{section.1}{}}\n"
      "\\newlabel{eq:x}{{{2.3}}{4}}\n"
      "\\newlabel{fig:a}{{\\relax 3}{5}}\n"
      "\\newlabel{t}{{A.1}{7}}\n"
      "\\newlabel{t2}{{A{.}2}{7}}\n"
      "\\newlabelx{a}{{1}}\\@inputs{x}\n"
      "\\@writefile{toc}{\\contentsline {section}{\\numberline {2}Results}{3}{section.2}}\n"
      "\\@writefile{toc}{\\contentsline {chapter}{Preface}{1}{}}\n"
      "\\@writefile{lof}{\\contentsline {figure}{\\numberline {1}A figure}{1}{}}\n"
      "\\@input{chap1.aux}\n");
  // eq:x, whose number sits in a second pair of braces, and fig:a, whose number holds a command,
  // give no entry; braces inside a number are dropped, so `A{.}2` becomes A.2.
  EXPECT_EQ(file.label_numbers, (std::map<std::string, std::string, std::less<>>{
                                    {"sec:intro", "1"}, {"t", "A.1"}, {"t2", "A.2"}}));
  EXPECT_EQ(file.toc_entries,
            (std::vector<TocEntry>{{"Results", "2", tree::CompactString("section")},
                                   {"Preface", std::nullopt, tree::CompactString("chapter")}}));
  EXPECT_EQ(file.inputs, std::vector<std::string>{"chap1.aux"});
  EXPECT_FALSE(next_brace_group("{unclosed", 0));
  // Leading blanks are skipped, and an escaped brace does not close the group.
  EXPECT_EQ(next_brace_group("  {a\\}b}c", 0)->first, "a\\}b");
}

class AuxFiles : public ::testing::Test {
protected:
  quorvel::testing::TempTree tree;
  std::string at(std::string_view relative) const { return tree.path(relative).string(); }
};

TEST_F(AuxFiles, CandidatesInputsAndTheFirstNumberWins) {
  // main.aux names itself, so reading must end on a cycle. It is read before chap1.aux, whose 9
  // for label a comes too late.
  tree.write("main.aux", "\\newlabel{a}{{1}{1}}\\@input{chap1.aux}\\@input{main.aux}");
  tree.write("chap1.aux", "\\newlabel{a}{{9}{1}}\\newlabel{b}{{2}{1}}");
  // Under the build directory an `.aux` is found by the source's path below the root (chapters/c1)
  // or, as with other.aux, by its bare file name.
  tree.write("build/chapters/c1.aux", "\\newlabel{c}{{3}{1}}");
  tree.write("build/other.aux", "\\newlabel{d}{{4}{1}}");
  tree.write("chapters/other.tex");
  const auto data = read_project_aux(
      {at("main.tex"), at("chapters/c1.tex"), at("chapters/other.tex"), at("notes.txt")},
      tree.root().string(), "build");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->label_numbers, (std::map<std::string, std::string, std::less<>>{
                                     {"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
  EXPECT_FALSE(read_project_aux({at("none.tex")}, tree.root().string(), std::nullopt));
}

TEST_F(AuxFiles, DeepChainsStopAndChangedFilesAreReadAgain) {
  for (int i = 0; i < 20; ++i) {
    tree.write("c" + std::to_string(i) + ".aux", "\\newlabel{l" + std::to_string(i) + "}{{" +
                                                     std::to_string(i) + "}{1}}\\@input{c" +
                                                     std::to_string(i + 1) + ".aux}");
  }
  AuxData data;
  std::set<std::string> read;
  read_aux_recursive(at("c0.aux"), data, read, 0);
  // c0 has depth 0 and reading goes down to depth 16, though the chain runs on to c19.
  EXPECT_EQ(data.label_numbers.size(), 17u); // c0 to c16

  tree.write("x.aux", "\\newlabel{a}{{1}{1}}");
  EXPECT_EQ(parse_aux_file(at("x.aux"))->label_numbers.at("a"), "1");
  EXPECT_EQ(parse_aux_file(at("x.aux")), parse_aux_file(at("x.aux"))); // cached
  // The new number is one byte longer, so the file's size differs even if both writes get the same
  // modification time.
  tree.write("x.aux", "\\newlabel{a}{{22}{1}}");
  EXPECT_EQ(parse_aux_file(at("x.aux"))->label_numbers.at("a"), "22");
  std::filesystem::create_directory(tree.path("dir.aux"));
  EXPECT_EQ(parse_aux_file(at("dir.aux")), nullptr);
}

} // namespace
} // namespace quorvel::project::auxfile
