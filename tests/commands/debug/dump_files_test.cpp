// Stems of dump files, unique within a run, and which files a result releases.
#include "commands/debug/dump_files.hpp"
#include "discovery/temp_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvel::commands::debug {
namespace {

TEST(ArtifactStem, KeepsSafeAsciiAndReplacesEachOtherCharacter) {
  EXPECT_EQ(artifact_stem("chapters/intro.tex"), "chapters_intro.tex");
  // Dots, hyphens, underscores and capitals stay; the slashes and the space become "_".
  EXPECT_EQ(artifact_stem("../a b/x-y_z.TEX"), ".._a_b_x-y_z.TEX");
  // One "_" per character, not per byte.
  EXPECT_EQ(artifact_stem("d\u00e9j\u00e0/\u8bba\u6587.tex"), "d_j____.tex");
  // Four bytes of UTF-8 make one character, hence a single "_".
  EXPECT_EQ(artifact_stem("\U0001F600.tex"), "_.tex");
}

TEST(StemAllocator, CollidingPathsGetNumberedStems) {
  // One allocator serves all the calls, since a number depends on the stems it has already given
  // out.
  StemAllocator stems;
  EXPECT_EQ(stems.stem_for("a/b.tex"), "a_b.tex");
  // The number follows the whole stem, extension included, and starts at 2 because the first
  // holder has none.
  EXPECT_EQ(stems.stem_for("a_b.tex"), "a_b.tex-2");
  EXPECT_EQ(stems.stem_for("a b.tex"), "a_b.tex-3");
  // A path whose own stem is an allocated numbered one gets numbered in turn.
  EXPECT_EQ(stems.stem_for("a_b.tex-2"), "a_b.tex-2-2");
  EXPECT_EQ(stems.stem_for("c.tex"), "c.tex");
}

std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no specified order, so the names are sorted to compare
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads in binary mode so that line breaks arrive unchanged. A file that cannot be opened gives an
// empty string, which fails a comparison with non-empty text.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WriteDumpFiles, FailuresReleaseTheirPassesOnly) {
  testing::TempTree tree;
  FileChecks checks;
  // No failure of this kind is added below, so these texts must leave no file in the listing.
  checks.losslessness = LosslessnessArtifacts{"in", "in"};
  checks.idempotency = IdempotencyArtifacts{"in", "once", "twice"};
  // The left and right files hold the two texts of a failure; the input, once and twice files come
  // from the idempotency artifacts. A comment change has no such artifacts and gives just its
  // pair.
  checks.failures.push_back({"once", "twice", std::nullopt, FailureKind::Idempotency});
  checks.failures.push_back({"c1", "c2", std::nullopt, FailureKind::CommentChange});
  const std::filesystem::path dir = tree.path("out/deeper");
  EXPECT_EQ(write_dump_files(dir, "s", checks, false), std::nullopt);
  EXPECT_EQ(listing(dir),
            (std::vector<std::string>{"s.comment-change.left.txt", "s.comment-change.right.txt",
                                      "s.idempotency.input.txt", "s.idempotency.left.txt",
                                      "s.idempotency.once.txt", "s.idempotency.right.txt",
                                      "s.idempotency.twice.txt"}));
  EXPECT_EQ(slurp(dir / "s.idempotency.twice.txt"), "twice");
  EXPECT_EQ(slurp(dir / "s.comment-change.left.txt"), "c1");
}

TEST(WriteDumpFiles, ContentOrCommentChangeAloneReleasesNoPass) {
  testing::TempTree tree;
  FileChecks checks;
  checks.idempotency = IdempotencyArtifacts{"in", "once", "once"};
  // Both the perturbed input and the idempotency texts are present, yet the content change
  // releases neither.
  checks.perturbed_input = "p";
  checks.failures.push_back({"a", "b", std::nullopt, FailureKind::ContentChange});
  EXPECT_EQ(write_dump_files(tree.path("d"), "s", checks, false), std::nullopt);
  EXPECT_EQ(listing(tree.path("d")),
            (std::vector<std::string>{"s.content-change.left.txt", "s.content-change.right.txt"}));
}

TEST(WriteDumpFiles, ADirectoryThatCannotBeMadeIsAnError) {
  testing::TempTree tree;
  // A regular file stands where the parent directory would have to be, so "taken/d" cannot be
  // created.
  tree.write("taken", "");
  const auto error = write_dump_files(tree.path("taken/d"), "s", FileChecks{}, true);
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->empty());
}

} // namespace
} // namespace quorvel::commands::debug
