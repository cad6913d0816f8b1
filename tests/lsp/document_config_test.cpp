// The configuration of each document's directory, kept until a candidate file changes.
#include "discovery/temp_tree.hpp"
#include "lsp/document_config.hpp"
#include "lsp/uri.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string uri_of(const std::filesystem::path& path) {
  return *path_to_uri(path);
}

TEST(DocumentConfig, FoundUpwardAndReadAgainWhenItChanges) {
  testing::TempTree tree;
  const std::filesystem::path root = tree.root();
  std::filesystem::create_directories(root / ".git");
  write(root / "quorvel.toml", "[format]\nline-width = 60\n");
  write(root / "sub/deeper/a.tex", "");
  DocumentConfigCache cache{dirs::Environment()};
  EditorSettings settings;
  settings.line_width = 100;

  DocumentConfig config = cache.get(settings, uri_of(root / "sub/deeper/a.tex"));
  EXPECT_EQ(config.config.format.line_width, 60u);
  EXPECT_TRUE(config.indent_fixed);

  // A file nearer the document governs from the next request on.
  write(root / "sub/quorvel.toml", "[format]\nline-width = 70\n");
  EXPECT_EQ(cache.get(settings, uri_of(root / "sub/deeper/a.tex")).config.format.line_width, 70u);

  // An edited file (another size) is read again.
  write(root / "sub/quorvel.toml", "[format]\nline-width = 75\nindent-width = 4\n");
  config = cache.get(settings, uri_of(root / "sub/deeper/a.tex"));
  EXPECT_EQ(config.config.format.line_width, 75u);
  EXPECT_EQ(config.config.format.indent_width, 4u);

  // A broken file: the editor's widths, and no message.
  write(root / "sub/quorvel.toml", "[format\n");
  config = cache.get(settings, uri_of(root / "sub/deeper/a.tex"));
  EXPECT_EQ(config.config.format.line_width, 100u);
  EXPECT_EQ(config.config.format.indent_width, 2u);
  EXPECT_FALSE(config.indent_fixed);
}

TEST(DocumentConfig, TheSearchStopsAtTheRepository) {
  testing::TempTree tree;
  const std::filesystem::path root = tree.root();
  write(root / "quorvel.toml", "[format]\nline-width = 60\n");
  std::filesystem::create_directories(root / "repo/.git");
  write(root / "repo/a.tex", "");
  DocumentConfigCache cache{dirs::Environment()};
  const DocumentConfig config = cache.get(EditorSettings{}, uri_of(root / "repo/a.tex"));
  EXPECT_EQ(config.config.format.line_width, 80u);
  EXPECT_FALSE(config.indent_fixed);
  // A document that is no file gets the defaults.
  EXPECT_EQ(cache.get(EditorSettings{}, "untitled:1").config.format.line_width, 80u);
}

} // namespace
} // namespace quorvel::lsp
