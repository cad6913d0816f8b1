#include "ipc/workspace.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

TEST(Workspace, ADepthForTheMostSpecificFolderThatHoldsTheFile) {
  const struct {
    std::vector<std::filesystem::path> roots;
    std::filesystem::path file;
    std::optional<std::size_t> depth;
  } cases[] = {
      {{"/p"}, "/p/a.tex", 2},
      {{"/p", "/p/sub"}, "/p/sub/a.tex", 3},
      {{"/p/sub", "/p"}, "/p/sub/a.tex", 3},
      {{"/p/sub", "/p"}, "/p/other/a.tex", 2},
      {{"/p/"}, "/p/a.tex", 2},
      {{"/p"}, "/p", 2},
      {{"/"}, "/a.tex", 1},
      // A prefix counts only at a component boundary.
      {{"/p"}, "/pp/a.tex", std::nullopt},
      {{"/p/sub"}, "/p/subway/a.tex", std::nullopt},
      // "." and ".." count by their names, on both sides.
      {{"/p/sub"}, "/p/sub/../x.tex", std::nullopt},
      {{"/p/sub/.."}, "/p/x.tex", 2},
      {{"/p"}, "/p/./a.tex", 2},
      // Relative folders or files hold nothing.
      {{"p"}, "p/a.tex", std::nullopt},
      {{"/p"}, "a.tex", std::nullopt},
      {{}, "/p/a.tex", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ipc::containing_depth(c.roots, c.file), c.depth) << c.file;
  }
}

} // namespace
} // namespace quorvel::testing
