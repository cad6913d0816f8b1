// Runs over several files use the thread pool's library when it can be loaded and work the files
// one after the other when it cannot. Either way the output, the status and the rewritten files
// are the same. The library is made unusable through the loader's search path: a directory
// first on `LD_LIBRARY_PATH` that holds a `libtbb.so.12` which is no library at all (the load
// fails), or a real library that lacks the pool's entry points (the load succeeds, the look-ups
// do not).
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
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

// A real shared library that has none of the pool's entry points.
std::optional<fs::path> library_without_the_pool() {
  for (const char* candidate :
       {"/lib/x86_64-linux-gnu/libutil.so.1", "/usr/lib/x86_64-linux-gnu/libutil.so.1",
        "/lib64/libutil.so.1", "/usr/lib64/libutil.so.1", "/lib/x86_64-linux-gnu/libdl.so.2"}) {
    if (fs::is_regular_file(candidate)) return fs::path(candidate);
  }
  return std::nullopt;
}

TEST(PoolFallback, RunsWithoutThePoolLibraryGiveTheSameResults) {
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

  TempTree libraries;
  libraries.write("not-elf/libtbb.so.12", "this is not a shared library\n");
  std::map<std::string, fs::path> unusable{
      {"a file that is no library", libraries.path("not-elf")}};
  if (const auto real = library_without_the_pool()) {
    libraries.mkdir("no-entry-points");
    fs::copy_file(*real, libraries.path("no-entry-points/libtbb.so.12"));
    unusable["a library without the entry points"] = libraries.path("no-entry-points");
  }
  for (const auto& [what, dir] : unusable) {
    const Outcome serial = run_everything({{"LD_LIBRARY_PATH", dir.string()}});
    ASSERT_EQ(serial.runs.size(), pooled.runs.size());
    for (std::size_t i = 0; i < pooled.runs.size(); ++i) {
      EXPECT_EQ(serial.runs[i].status, pooled.runs[i].status) << what << ", run " << i;
      EXPECT_EQ(serial.runs[i].out, pooled.runs[i].out) << what << ", run " << i;
      EXPECT_EQ(serial.runs[i].err, pooled.runs[i].err) << what << ", run " << i;
    }
    EXPECT_EQ(serial.files, pooled.files) << what;
  }
}

} // namespace
} // namespace quorvel::testing
