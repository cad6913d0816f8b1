// `quorvel inverse-search` through the built binary, against an endpoint that this test
// process opens in a directory of its own.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"
#include "ipc/inverse_search.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// The failure cases compare standard error as a whole, so this holds the full message with its
// final newline.
const std::string kNoServer =
    "quorvel: no quorvel language server is listening for inverse search (is your editor "
    "running one, and does it support window/showDocument?)\n";

// The directory tree holds a workspace, a file outside it and a link that leads back into it. The
// endpoint's handler reaches `mutex` and `seen` through `this`, so both must outlive the endpoint;
// members are destroyed in reverse order of declaration, so `endpoint` stays last.
class Viewer : public ::testing::Test {
protected:
  Viewer() {
    tree.write("ws/chapter.tex", "x");
    // A relative link target is resolved from the link's own directory, here
    // `elsewhere/../ws/chapter.tex`.
    tree.symlink("../ws/chapter.tex", "elsewhere/link.tex");
    tree.write("other/b.tex", "x");
  }

  // Opens the endpoint of a server whose workspace is `ws`; its handler records each position
  // and answers with `refusal` when one is set.
  void serve(std::optional<std::string> refusal = std::nullopt) {
    auto opened = ipc::Endpoint::open(
        ipc_dir(), {tree.path("ws")},
        [this, refusal](const ipc::Position& position) -> tl::expected<void, std::string> {
          // The lock pairs with the one in `positions()`, so the test can read while the endpoint
          // calls the handler.
          const std::lock_guard lock(mutex);
          // Recording comes before the refusal is decided, so a refused position is counted too;
          // `Failures` relies on that.
          seen.push_back(position);
          if (refusal) return tl::unexpected(*refusal);
          return {};
        });
    // A fatal assertion leaves only this function, not the test that called it.
    ASSERT_TRUE(opened) << opened.error();
    endpoint.emplace(std::move(*opened));
  }

  // This only names the directory. Nothing in the fixture creates it before `serve()`, which lets
  // a test check that it is still absent.
  fs::path ipc_dir() const { return tree.path("ipc"); }

  // Returns a copy made under the lock, so callers can index it without holding the mutex.
  std::vector<ipc::Position> positions() {
    const std::lock_guard lock(mutex);
    return seen;
  }

  // The binary runs in `ws`, so `chapter.tex` in the arguments is the workspace's file and
  // `../other/b.tex` the one outside.
  RunResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), "inverse-search");
    return run_quorvel(args, tree.in("ws"));
  }

  Sandbox tree;
  std::mutex mutex;
  std::vector<ipc::Position> seen;
  std::optional<ipc::Endpoint> endpoint;
};

TEST_F(Viewer, HandsTheLineCountingFromOne) {
  serve();
  const std::string dir = ipc_dir().string();
  const fs::path file = tree.path("ws/chapter.tex");
  const struct {
    std::vector<std::string> args;
    // The expected line counts from 1, whichever option gave it: `--line0 0` arrives as 1. The
    // largest value, `--line0 4294967295`, stays as it is, because adding one would wrap to 0 in
    // 32 bits.
    std::uint32_t line;
    std::uint32_t character;
  } cases[] = {
      {{"--input", "chapter.tex", "--line0", "0", "--ipc-dir", dir}, 1, 0},
      {{"-i", "chapter.tex", "--line", "7", "--ipc-dir", dir}, 7, 0},
      {{"-i", "chapter.tex", "--line1", "3", "--character", "12", "--ipc-dir", dir}, 3, 12},
      {{"-i", "chapter.tex", "--line0", "4294967295", "--ipc-dir", dir}, 4294967295, 0},
      // Symbolic links are resolved, so the server sees the file of its workspace.
      {{"-i", "../elsewhere/link.tex", "-l", "2", "--ipc-dir", dir}, 2, 0},
  };
  for (const auto& c : cases) {
    // One endpoint serves all the cases and `seen` is never cleared, so each run is measured
    // against the count before it.
    const std::size_t before = positions().size();
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const auto seen_now = positions();
    // The position must have arrived by the time the process has exited, and exactly once. The
    // assertion is fatal because `back()` needs an element.
    ASSERT_EQ(seen_now.size(), before + 1);
    EXPECT_EQ(seen_now.back().file, file);
    EXPECT_EQ(seen_now.back().line, c.line);
    EXPECT_EQ(seen_now.back().character, c.character);
  }
}

TEST_F(Viewer, TheDirectoryComesFromTheEnvironmentByDefault) {
  serve();
  RunOptions options = tree.in("ws");
  // No `--ipc-dir` is passed below, so the variable is what leads the binary to the endpoint.
  options.env["QUORVEL_IPC_DIR"] = ipc_dir().string();
  const RunResult r = run_quorvel({"inverse-search", "-i", "chapter.tex", "-l", "5"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(positions().size(), 1u);
  EXPECT_EQ(positions()[0].line, 5u);
}

TEST_F(Viewer, Failures) {
  const std::string dir = ipc_dir().string();
  const std::string outside = tree.path("other/b.tex").string();
  const std::string inside = tree.path("ws/chapter.tex").string();
  const struct {
    std::string name;
    std::vector<std::string> args;
    bool serving;
    // Used only when `serving` is true; without a value the handler accepts.
    std::optional<std::string> refusal;
    std::string err;
  } cases[] = {
      {"no line",
       {"-i", "chapter.tex", "--character", "3", "--ipc-dir", dir},
       true,
       std::nullopt,
       "quorvel: pass --line (counting from 1, what most viewers emit) or --line0 (counting "
       "from 0)\n"},
      {"no server",
       {"-i", "chapter.tex", "-l", "1", "--ipc-dir", dir},
       false,
       std::nullopt,
       kNoServer},
      {"outside",
       {"-i", "../other/b.tex", "-l", "1", "--ipc-dir", dir},
       true,
       std::nullopt,
       "quorvel: no listening quorvel language server has " + outside + " in its workspace\n"},
      // A file that does not exist is passed on as it was written.
      {"missing file",
       {"-i", "missing.tex", "-l", "1", "--ipc-dir", dir},
       true,
       std::nullopt,
       "quorvel: no listening quorvel language server has missing.tex in its workspace\n"},
      // The server's reason is not shown: another server might have taken the file.
      {"refused",
       {"-i", "chapter.tex", "-l", "1", "--ipc-dir", dir},
       true,
       "the editor has no window open",
       "quorvel: no listening quorvel language server has " + inside + " in its workspace\n"},
      {"directory unreadable",
       {"-i", "chapter.tex", "-l", "1", "--ipc-dir", tree.path("ws/chapter.tex").string()},
       false,
       std::nullopt,
       "quorvel: could not read the IPC directory: Not a directory\n"},
  };
  for (const auto& c : cases) {
    // An endpoint left from the case before would answer where no server is expected, and
    // `serve()` opens the same directory again.
    endpoint.reset();
    if (c.serving) serve(c.refusal);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
  // Only the refused position reached the server.
  EXPECT_EQ(positions().size(), 1u);
}

TEST_F(Viewer, WithoutALineNoDirectoryIsTouched) {
  RunOptions options = tree.in("ws");
  options.env["QUORVEL_IPC_DIR"] = tree.path("from-env").string();
  const RunResult r = run_quorvel({"inverse-search", "-i", "chapter.tex"}, options);
  EXPECT_EQ(r.status, 2);
  // `rfind` with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.err.rfind("quorvel: pass --line", 0), 0u) << r.err;
  // The same check with the directory given as an option; neither directory may be created by a
  // run that stops at its arguments.
  const RunResult given = run({"-i", "chapter.tex", "--ipc-dir", ipc_dir().string()});
  EXPECT_EQ(given.status, 2);
  EXPECT_FALSE(fs::exists(tree.path("from-env")));
  EXPECT_FALSE(fs::exists(ipc_dir()));
}

} // namespace
} // namespace quorvel::testing
