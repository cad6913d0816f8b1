// Every wrap mode through the command line (`--wrap MODE`) and through `[format] wrap` of a
// discovered quorvel.toml; the command line wins over the file.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvel::testing {
namespace {

std::string read(const Sandbox& tree, const char* name) {
  std::ifstream in(tree.path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kParagraph = "One two three four five. Six seven eight nine ten eleven twelve.\n"
                               "Thirteen fourteen.\n";

struct Mode {
  const char* name;
  const char* expected; // at line width 40
};

const Mode kModes[] = {
    {"reflow",
     "One two three four five. Six seven eight\nnine ten eleven twelve. Thirteen\nfourteen.\n"},
    // The optimal fill keeps the authored break before "Thirteen".
    {"stable",
     "One two three four five. Six seven eight\nnine ten eleven twelve.\nThirteen fourteen.\n"},
    {"sentence",
     "One two three four five.\nSix seven eight nine ten eleven twelve.\nThirteen fourteen.\n"},
    {"semantic",
     "One two three four five.\nSix seven eight nine ten eleven twelve.\nThirteen fourteen.\n"},
    {"preserve", kParagraph.c_str()},
};

TEST(WrapModes, CommandLine) {
  Sandbox tree;
  for (const Mode& mode : kModes) {
    RunOptions run = tree.in();
    run.stdin_is_null = false;
    run.stdin_text = kParagraph;
    const RunResult r =
        run_quorvel({"format", "--line-width", "40", "--wrap", mode.name, "-"}, run);
    EXPECT_EQ(r.status, 0) << mode.name;
    EXPECT_EQ(r.err, "") << mode.name;
    EXPECT_EQ(r.out, mode.expected) << mode.name;
  }
}

TEST(WrapModes, ConfigurationFile) {
  for (const Mode& mode : kModes) {
    Sandbox tree;
    tree.write("quorvel.toml",
               std::string("[format]\nline-width = 40\nwrap = \"") + mode.name + "\"\n");
    tree.write("doc.tex", kParagraph);
    const RunResult r = run_quorvel({"format", "doc.tex"}, tree.in());
    EXPECT_EQ(r.status, 0) << mode.name;
    EXPECT_EQ(r.err, "") << mode.name;
    EXPECT_EQ(read(tree, "doc.tex"), mode.expected) << mode.name;

    // The command line wins over the file.
    tree.write("doc.tex", kParagraph);
    const RunResult preserved = run_quorvel({"format", "--wrap", "preserve", "doc.tex"}, tree.in());
    EXPECT_EQ(preserved.status, 0);
    EXPECT_EQ(read(tree, "doc.tex"), kParagraph) << mode.name;
  }
}

} // namespace
} // namespace quorvel::testing
