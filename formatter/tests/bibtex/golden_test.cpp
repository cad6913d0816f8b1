#include "bibtex/format.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// Golden pairs under tests/fixtures/format/bibtex: each NAME.bib formats to NAME.expected.bib,
// which formats to itself. NAME.toml, when present, is the `[format]` table of a `quorvel.toml`
// (`line-width`, `indent-width`, `line-ending`), read here as `key = value` lines; the
// end-to-end golden driver runs the same pairs through the binary with it. UPDATE_EXPECT=1 rewrites the
// expected files from the formatter's output, for review in the diff.
namespace quorvel::bib::formatter {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(QUORVEL_FIXTURES_DIR) / "format" / "bibtex";

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

::quorvel::formatter::LayoutOptions options_for(const fs::path& bib) {
  ::quorvel::formatter::LayoutOptions options;
  fs::path path = bib;
  path.replace_extension(".toml");
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find(" = ");
    if (line.starts_with('[') || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 3);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    if (key == "line-width") options.line_width = std::stoul(value);
    if (key == "indent-width") options.indent_width = std::stoul(value);
    if (key == "line-ending") {
      options.line_ending = value == "crlf" ? ::quorvel::formatter::LineEnding::Crlf
                                            : ::quorvel::formatter::LineEnding::Lf;
    }
  }
  return options;
}

TEST(BibGolden, Fixtures) {
  const bool update = std::getenv("UPDATE_EXPECT") != nullptr;
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(kDir)) {
    const fs::path input = entry.path();
    const std::string name = input.filename().string();
    if (input.extension() != ".bib" || name.ends_with(".expected.bib")) continue;
    ++count;
    const auto options = options_for(input);
    const BibFormatResult formatted = format(read(input), options);
    ASSERT_TRUE(formatted) << name << ": " << formatted.error().message();
    fs::path expected_path = input;
    expected_path.replace_extension(".expected.bib");
    if (update) {
      std::ofstream(expected_path, std::ios::binary) << *formatted;
      continue;
    }
    const std::string expected = read(expected_path);
    EXPECT_EQ(*formatted, expected) << name;
    const BibFormatResult again = format(expected, options);
    ASSERT_TRUE(again) << name;
    EXPECT_EQ(*again, expected) << name << " is not formatted idempotently";
  }
  EXPECT_GT(count, 0u) << "no fixtures under " << kDir;
}

} // namespace
} // namespace quorvel::bib::formatter
