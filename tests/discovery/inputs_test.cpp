/*
 * Checks the parts of input discovery that need no files on disk: telling a path's kind from its
 * suffix, ordering paths, sorting a list and dropping repeats, and wording errors. The list test
 * builds on the ordering, since equal paths must become neighbours before repeats can go.
 */
#include "discovery/file_kind.hpp"
#include "discovery/inputs.hpp"
#include "discovery/path_components.hpp"

#include <gtest/gtest.h>

namespace quorvel::discovery {
namespace {

TEST(FileKind, FromPath) {
  // The longer suffix has to win: lib.CODE.TEX ends in both .code.tex and .tex, and must come out
  // as CodeTex.
  const std::pair<std::string_view, std::optional<FileKind>> cases[] = {
      {"a.tex", FileKind::Tex},
      {"x.TEX", FileKind::Tex},
      {"x.Tex", FileKind::Tex},
      {"dir.d/lib.code.tex", FileKind::CodeTex},
      {"lib.CODE.TEX", FileKind::CodeTex},
      {".code.tex", FileKind::Tex}, // not longer than the suffix
      {"a.sty", FileKind::Sty},
      {"a.cls", FileKind::Cls},
      {"a.dtx", FileKind::Dtx},
      {"a.ins", FileKind::Ins},
      {"refs.BiB", FileKind::Bib},
      {".foo.tex", FileKind::Tex},
      {"..tex", FileKind::Tex},
      {"a.tex/.", FileKind::Tex},
      {"\xFF.code.tex", FileKind::Tex}, // a name that is not UTF-8
      {"notes.text", std::nullopt},
      {"a.tx", std::nullopt},
      {"Makefile", std::nullopt},
      {".tex", std::nullopt},
      {"a.", std::nullopt},
      {"a.\xFF\xFE\xFD", std::nullopt},
      {"tex/..", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, kind] : cases) {
    EXPECT_EQ(file_kind_from_path(std::string(path)), kind) << path;
  }
  // This variant falls back to Tex for a suffix that names no kind, but a known one still decides.
  EXPECT_EQ(file_kind_from_path_opt("notes.txt"), FileKind::Tex);
  EXPECT_EQ(file_kind_from_path_opt("refs.BIB"), FileKind::Bib);
}

// Comparing whole strings byte by byte would fail here: '-' sorts before '/', yet b/c must precede
// b-c because part b is shorter than part b-c.
TEST(ComparePaths, ComparesPartByPart) {
  // Each path sorts before the next.
  const std::string_view ordered[] = {
      "/abs/x.tex", "./a.tex", "../a.tex", "a/b.tex", "a.tex", "a0/x.tex", "b", "b/c", "b-c",
  };
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_LT(compare_paths(ordered[i], ordered[i + 1]), 0) << ordered[i] << " " << ordered[i + 1];
    EXPECT_GT(compare_paths(ordered[i + 1], ordered[i]), 0) << ordered[i + 1] << " " << ordered[i];
  }
  for (auto [a, b] : {std::pair{"a/b", "a//b/"}, {"a/./b", "a/b"}, {"./a", "./a/."}, {"/", "//"}}) {
    EXPECT_EQ(compare_paths(a, b), 0) << a << " " << b;
  }
  // A leading dot, unlike an inner one, counts as a part.
  EXPECT_NE(compare_paths("./docs/a.tex", "docs/a.tex"), 0);
  EXPECT_EQ(file_name_of("a/b.tex/"), "b.tex");
  EXPECT_EQ(file_name_of("/"), std::nullopt);
}

TEST(Inputs, SortThenDropNeighbouringDuplicates) {
  std::vector<InputFile> inputs = {
      {"b.tex", FileKind::Tex},    {"a.tex", FileKind::Tex},   {"a/b.tex", FileKind::Tex},
      {"a//b.tex", FileKind::Tex}, {"a.tex", FileKind::Tex},   {"x.tex", FileKind::CodeTex},
      {"x.tex", FileKind::Tex},    {"./a.tex", FileKind::Tex},
  };
  // The two a.tex entries stand at indexes 1 and 4, so dropping neighbours without sorting first
  // would keep both.
  sort_inputs(inputs);
  dedup_inputs(inputs);
  // Eight entries shrink to six; x.tex stays twice because its kinds differ, with Tex first.
  const std::vector<InputFile> expected = {
      {"./a.tex", FileKind::Tex}, {"a/b.tex", FileKind::Tex}, {"a.tex", FileKind::Tex},
      {"b.tex", FileKind::Tex},   {"x.tex", FileKind::Tex},   {"x.tex", FileKind::CodeTex},
  };
  EXPECT_EQ(inputs, expected);
}

TEST(Inputs, ErrorTexts) {
  EXPECT_EQ(discovery_error_text(UnsupportedInput{"notes.txt"}),
            "input file notes.txt is not a .tex, .sty, .cls, .dtx, .ins, or .bib file");
  EXPECT_EQ(discovery_error_text(ScanFailed{"missing", "path does not exist"}),
            "failed while scanning missing: path does not exist");
  // A byte that is not UTF-8 is shown as U+FFFD.
  EXPECT_EQ(discovery_error_text(ScanFailed{"a\xFF", "path does not exist"}),
            "failed while scanning a\xEF\xBF\xBD: path does not exist");
}

} // namespace
} // namespace quorvel::discovery
