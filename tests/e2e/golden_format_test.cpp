// The formatting fixtures under tests/fixtures/format/<construct>/: NAME.EXT is formatted as
// `quorvel format` formats standard input named NAME.EXT, with the options of NAME.toml (a
// `quorvel.toml`) when there is one and the built-in defaults otherwise; the output must be
// NAME.expected.EXT, and formatting that again must change nothing. UPDATE_EXPECT=1 rewrites
// the expected files.

#include "e2e/golden.hpp"
#include "e2e/run_binary.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFormatFixtures = fs::path(QUORVEL_FIXTURES_DIR) / "format";

bool is_format_input(const fs::path& path) {
  return path.extension() != ".toml" && path.stem().extension() != ".expected";
}

fs::path expected_path(const fs::path& input) {
  fs::path expected = input;
  expected.replace_extension(".expected" + input.extension().string());
  return expected;
}

RunResult format_text(const fs::path& input, const std::string& text) {
  fs::path options = input;
  options.replace_extension(".toml");
  std::vector<std::string> args;
  if (fs::exists(options)) {
    args = {"--config", options.string()};
  } else {
    args = {"--no-config"};
  }
  args.insert(args.end(), {"format", "--stdin-filepath", input.filename().string(), "-"});
  RunOptions run;
  run.stdin_text = text;
  run.unset_env = {"QUORVEL_CONFIG"};
  return run_quorvel(args, run);
}

class FormatFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(FormatFixture, GivesTheExpectedTextAndIsStable) {
  const fs::path& input = GetParam();
  const RunResult first = format_text(input, read_file(input));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  expect_golden(expected_path(input), first.out);

  const RunResult again = format_text(input, first.out);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out) << "formatting the output again changes it";
}

INSTANTIATE_TEST_SUITE_P(Golden, FormatFixture,
                         ::testing::ValuesIn(golden_inputs(kFormatFixtures, is_format_input)),
                         [](const ::testing::TestParamInfo<fs::path>& fixture) {
                           return golden_test_name(kFormatFixtures, fixture.param);
                         });

} // namespace
} // namespace quorvel::testing
