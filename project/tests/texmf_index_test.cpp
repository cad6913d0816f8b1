/*
 * Checks the index that maps TeX file names to paths: how it is gathered from root directories,
 * how it is cached, and whether it agrees with an installed `kpsewhich`. A root is described by
 * its `ls-R` file or, without one, by walking its directories. The fixture gives each test a
 * temporary tree that holds both the roots and the cache, while the last test reads the real
 * installation and is skipped where `kpsewhich` is not found.
 */
#include "discovery/temp_tree.hpp"
#include "project/process.hpp"
#include "project/texmf_index.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvel::project::texmf {
namespace {

namespace fs = std::filesystem;

// Reads a whole file; one that cannot be opened gives an empty string.
std::string read(const std::string& path) {
  std::ostringstream out;
  out << std::ifstream(path).rdbuf();
  return out.str();
}

class TexmfIndexTest : public ::testing::Test {
protected:
  quorvel::testing::TempTree tree;
  std::string at(std::string_view relative) const { return tree.path(relative).string(); }
  // Puts the cache inside the temporary tree, so that builds in these tests share no cache with
  // other runs.
  IndexPlaces places() const { return {std::nullopt, at("cache")}; }
  TexmfConfig only(std::vector<std::string> roots) const { return {std::move(roots), true, false}; }
};

TEST_F(TexmfIndexTest, LsRDatabaseDescribesTheTree) {
  // A line ending in a colon opens a directory and the names after it belong there.
  // `./tex/latex/foo` is taken from the root, while `/abs/dir` stands as it is.
  tree.write("a/ls-R", "% ls-R -- filename database.\n\n./tex/latex/foo:\nfoo.sty\nbar.txt\r\n"
                       "FOO.STY\nbase.cls\n\n/abs/dir:\nabs.dtx\n");
  TexmfIndex index;
  scan_roots({at("a")}, index);
  EXPECT_EQ(index.files.at("foo.sty"), at("a") + "/tex/latex/foo/foo.sty");
  EXPECT_EQ(index.files.at("abs.dtx"), "/abs/dir/abs.dtx");
  EXPECT_FALSE(index.files.contains("bar.txt"));
  // The upper-case name is kept among the files but adds no package: the list below holds only
  // `foo`.
  EXPECT_TRUE(index.files.contains("FOO.STY"));
  EXPECT_EQ(index.packages, std::vector<std::string>{"foo"});
  EXPECT_EQ(index.classes, std::vector<std::string>{"base"});
  // The extensions are tried in the order given. There is no `foo.cls`, so the search goes on to
  // `foo.sty`.
  EXPECT_EQ(index.find("foo", {"cls", "sty"}), at("a") + "/tex/latex/foo/foo.sty");
  EXPECT_EQ(index.find("none", {"sty"}), std::nullopt);
}

TEST_F(TexmfIndexTest, WalkWithoutLsRAndTheFirstRootWins) {
  tree.write("one/tex/amsmath.sty");
  tree.write("one/.hidden/h.cls");
  tree.write("two/ls-R", "./x:\namsmath.sty\namsmath.cls\n");
  std::vector<std::string> roots;
  // Of four calls two add a root: the second names the first directory again with a trailing
  // slash, and the third names one that does not exist.
  add_root(roots, at("one"));
  add_root(roots, at("one") + "/");
  add_root(roots, at("missing"));
  add_root(roots, at("two"));
  ASSERT_EQ(roots.size(), 2u);
  TexmfIndex index;
  scan_roots(roots, index);
  // Both roots hold `amsmath.sty` and the earlier root keeps it. `amsmath.cls` exists only in the
  // second, which still adds the names that the first lacks.
  EXPECT_EQ(index.files.at("amsmath.sty"), at("one") + "/tex/amsmath.sty");
  EXPECT_EQ(index.files.at("amsmath.cls"), at("two") + "/x/amsmath.cls");
  EXPECT_TRUE(index.files.contains("h.cls"));
  EXPECT_EQ(index.find("amsmath", {"sty", "cls"}), at("one") + "/tex/amsmath.sty");
}

TEST_F(TexmfIndexTest, CacheIsReusedRebuiltWhenStaleOrCorruptAndWrittenWhole) {
  tree.write("root/ls-R", "./t:\nfirst.sty\n");
  const IndexPlaces where = places();
  const std::string cache = at("cache/quorvel/texmf-index.json");
  EXPECT_EQ(build_index(only({at("root")}), where).packages, std::vector<std::string>{"first"});
  const auto cached = CachedIndex::deserialize(read(cache));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->fingerprint, fingerprint({at("root")}));

  // A cache with the same fingerprint is believed: its files are the index.
  CachedIndex planted{fingerprint({at("root")}), {{"planted.sty", "/x/planted.sty"}}};
  // The planted package is nowhere in `ls-R`, so finding it in the result proves that the root was
  // not scanned again.
  std::ofstream(cache, std::ios::trunc) << *planted.serialize_files();
  EXPECT_EQ(build_index(only({at("root")}), where).packages, std::vector<std::string>{"planted"});

  // A corrupt cache is rebuilt silently.
  std::ofstream(cache, std::ios::trunc) << "{\"fingerprint\": 3, trunc";
  EXPECT_EQ(build_index(only({at("root")}), where).packages, std::vector<std::string>{"first"});
  EXPECT_TRUE(CachedIndex::deserialize(read(cache))); // and written again

  // Touching ls-R changes the fingerprint and the next build scans again.
  tree.write("root/ls-R", "./t:\nsecond.sty\n");
  // The time is moved on by five seconds because two quick writes could otherwise carry the same
  // time stamp.
  fs::last_write_time(tree.path("root/ls-R"),
                      fs::last_write_time(tree.path("root/ls-R")) + std::chrono::seconds(5));
  EXPECT_EQ(build_index(only({at("root")}), where).packages, std::vector<std::string>{"second"});
  // No stray temporary files are left beside the cache.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tree.path("cache/quorvel"))) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);

  // The stored form is an array of the fingerprint and a map from names to paths. An array without
  // the map is refused.
  EXPECT_TRUE(CachedIndex::deserialize("[\"fp\", {\"a.sty\": \"/a.sty\"}]"));
  EXPECT_FALSE(CachedIndex::deserialize("[\"fp\"]"));
  // With the first flag off the index is empty, although the root has files and the cache was just
  // written.
  EXPECT_EQ(build_index({{at("root")}, false, false}, where).files.size(), 0u);
}

// The index agrees with `kpsewhich` on names of the real installation.
TEST(TexmfInstallation, AgreesWithKpsewhich) {
  const std::optional<std::string> kpsewhich = process::find_program("kpsewhich");
  if (!kpsewhich) GTEST_SKIP() << "kpsewhich is not installed";
  const TexmfIndex index = build_index({{}, true, true}, {std::nullopt, std::nullopt});
  ASSERT_GT(index.packages.size(), 100u);
  // Every k-th input file (kpsewhich searches the `tex/` trees, not `doc/` or `source/`), so
  // the sample spreads over the whole installation.
  std::vector<std::string> inputs;
  for (const auto& [name, path] : index.files) {
    if (path.find("/tex/") != std::string::npos && !name.ends_with(".dtx")) inputs.push_back(name);
  }
  std::vector<std::string> sample;
  // With 1000 inputs the step is 5 and the sample has 200 names. Below 200 inputs the division
  // gives 0, and the lower bound of 1 keeps the loop moving.
  const std::size_t step = std::max<std::size_t>(1, inputs.size() / 200);
  for (std::size_t i = 0; i < inputs.size(); i += step)
    sample.push_back(inputs[i]);
  ASSERT_GE(sample.size(), 150u);
  // One run for all names; kpsewhich fails when any is missing, which the comparison shows.
  std::vector<std::string> args{"-c", "\"$0\" -- \"$@\" || true", *kpsewhich};
  args.insert(args.end(), sample.begin(), sample.end());
  const std::optional<std::string> output = process::run(*process::find_program("sh"), args);
  ASSERT_TRUE(output);
  std::istringstream lines(*output);
  std::map<std::string, std::string> found;
  for (std::string line; std::getline(lines, line);) {
    // The output holds paths only, so each is filed under its last component. A name that was not
    // found has no line, and the check for it below fails.
    found[fs::path(line).filename().string()] = line;
  }
  for (const std::string& name : sample) {
    ASSERT_TRUE(found.contains(name)) << name;
    EXPECT_EQ(index.files.at(name), found[name]) << name;
  }
}

} // namespace
} // namespace quorvel::project::texmf
