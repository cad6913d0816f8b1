// Runs over several files work them on the pool's threads, and one after the other on the
// calling thread when the process may run on one processor only (its CPU affinity, which the
// child inherits from this test). Either way the output, the status and the rewritten files are
// the same.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using Args = std::vector<std::string>;

// What one environment gives: each command's result, then the files after the write-back.
struct Outcome {
  std::vector<RunResult> runs;
  std::map<std::string, std::string> files;
};

struct FixtureFile {
  const char* path;
  const char* text;
};

const FixtureFile kFiles[] = {{"docs/a.tex", "Some   text\n\n\n\\section{A}\n"},
                              {"docs/b.tex", "\\begin{itemize}\n\\item x\n  \\end{itemize}\n"},
                              {"docs/c.tex", "fine\n"},
                              {"docs/d.tex", "a {b\n"},
                              {"docs/e.sty", "\\def\\a@b{x}  \n"},
                              {"docs/refs.bib", "@Misc{k, title = {T}}\n"},
                              {"docs/sub/f.tex", "See Fig. 1 and ``quotes\" here...\n$$x$$\n"},
                              {"docs/sub/g.tex", "\\input{../a}  \n"}};

// A file large enough that a run over it and a few small ones starts the pool (runs over a few
// small files do not).
std::string long_text() {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "A sentence   of some words,\\\\ with a line break  \\emph{and more}.\n";
  return text;
}

Outcome run_everything(const std::map<std::string, std::string>& env) {
  Sandbox tree;
  for (const FixtureFile& file : kFiles)
    tree.write(file.path, file.text);
  tree.write("docs/long.tex", long_text());
  RunOptions options = tree.in();
  for (const auto& [key, value] : env)
    options.env[key] = value;
  Outcome outcome;
  for (const Args& args :
       {Args{"format", "--check", "docs/sub", "docs/a.tex", "docs/long.tex"},
        Args{"format", "--check", "--quiet", "docs"}, Args{"lint", "docs"},
        Args{"lint", "--output", "json", "docs"},
        Args{"lint", "--fix", "--output", "concise", "docs"}, Args{"format", "docs"}}) {
    outcome.runs.push_back(run_quorvel(args, options));
  }
  for (const FixtureFile& file : kFiles)
    outcome.files[file.path] = read_file(tree.path(file.path));
  outcome.files["docs/long.tex"] = read_file(tree.path("docs/long.tex"));
  return outcome;
}

// Runs `run` with this process (and so every child it starts) limited to one processor, then
// gives the process its processors back. False when the affinity cannot be changed.
template <class Run>
bool on_one_processor(const Run& run) {
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof(all), &all) != 0) return false;
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &all))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  if (sched_setaffinity(0, sizeof(one), &one) != 0) return false;
  run();
  sched_setaffinity(0, sizeof(all), &all);
  return true;
}

TEST(PerFilePool, RunsOnOneProcessorGiveTheSameResults) {
  const Outcome pooled = run_everything({});
  // The runs themselves are what the other tests check in detail; here they only need to do
  // something worth comparing.
  ASSERT_EQ(pooled.runs.size(), 6u);
  EXPECT_EQ(pooled.runs[0].status, 1);
  EXPECT_NE(pooled.runs[0].out.find(" of 4 file(s) would be reformatted\n"), std::string::npos);
  EXPECT_EQ(pooled.runs[1].status, 1);
  EXPECT_EQ(pooled.runs[1].out, "");
  EXPECT_NE(pooled.runs[1].err.find("failed to format docs/d.tex"), std::string::npos);
  EXPECT_EQ(pooled.runs[2].status, 1);
  EXPECT_NE(pooled.runs[2].err.find("docs/sub/f.tex"), std::string::npos);
  EXPECT_NE(pooled.runs[3].out.find("docs/sub/f.tex"), std::string::npos);
  EXPECT_EQ(pooled.runs[5].status, 1);
  EXPECT_NE(pooled.runs[5].err.find("cannot format docs/d.tex"), std::string::npos);
  EXPECT_EQ(pooled.files.at("docs/a.tex"), "Some text\n\n\\section{A}\n");
  EXPECT_EQ(pooled.files.at("docs/d.tex"), "a {b\n");

  Outcome serial;
  ASSERT_TRUE(on_one_processor([&] { serial = run_everything({}); }));
  ASSERT_EQ(serial.runs.size(), pooled.runs.size());
  for (std::size_t i = 0; i < pooled.runs.size(); ++i) {
    EXPECT_EQ(serial.runs[i].status, pooled.runs[i].status) << "run " << i;
    EXPECT_EQ(serial.runs[i].out, pooled.runs[i].out) << "run " << i;
    EXPECT_EQ(serial.runs[i].err, pooled.runs[i].err) << "run " << i;
  }
  EXPECT_EQ(serial.files, pooled.files);
}

} // namespace
} // namespace quorvel::testing
