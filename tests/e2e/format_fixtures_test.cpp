// The formatting fixtures under tests/fixtures/format/<construct>/: NAME.EXT is formatted as
// `quorvel format` formats standard input named NAME.EXT, with the options of NAME.toml (a
// `quorvel.toml`) when there is one and no configuration otherwise; the output must be
// NAME.expected.EXT, and formatting it again must change nothing. With UPDATE_EXPECT=1 in the
// environment the expected files that differ (or are missing) are written instead, to be
// reviewed in the diff.
#include "e2e/run_binary.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(QUORVEL_FIXTURES_DIR) / "format";

bool updating() {
  const char* value = std::getenv("UPDATE_EXPECT");
  return value != nullptr && std::string(value) == "1";
}

bool is_input(const fs::path& path) {
  return path.extension() != ".toml" && path.stem().extension() != ".expected";
}

std::vector<fs::path> inputs() {
  std::vector<fs::path> out;
  if (!fs::is_directory(kFixtures)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(kFixtures)) {
    if (entry.is_regular_file() && is_input(entry.path())) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path expected_path(const fs::path& input) {
  fs::path expected = input;
  expected.replace_extension(".expected" + input.extension().string());
  return expected;
}

RunResult format(const fs::path& input, const std::string& text) {
  fs::path options = input;
  options.replace_extension(".toml");
  std::vector<std::string> args =
      fs::exists(options) ? std::vector<std::string>{"--config", options.string()}
                          : std::vector<std::string>{"--no-config"};
  args.insert(args.end(), {"format", "--stdin-filepath", input.filename().string(), "-"});
  RunOptions run;
  run.stdin_text = text;
  run.unset_env = {"QUORVEL_CONFIG"};
  return run_quorvel(args, run);
}

class FormatFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(FormatFixture, GivesTheExpectedTextAndIsStable) {
  const fs::path& input = GetParam();
  const RunResult first = format(input, read_file(input));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const fs::path expected = expected_path(input);
  if (updating()) {
    if (!fs::exists(expected) || read_file(expected) != first.out) {
      std::ofstream(expected, std::ios::binary) << first.out;
    }
  } else {
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing (UPDATE_EXPECT=1 writes it)";
    EXPECT_EQ(first.out, read_file(expected)) << input;
  }
  const RunResult again = format(input, first.out);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out) << "formatting the output again changes it";
}

std::string test_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = fs::relative(info.param, kFixtures).replace_extension().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Golden, FormatFixture, ::testing::ValuesIn(inputs()), test_name);

} // namespace
} // namespace quorvel::testing
