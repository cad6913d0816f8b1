// The parser fixtures under parser/tests/data/: NAME.EXT is parsed by `quorvel parse` (with the
// parse flags of its file kind, without configuration); its listing and then its parse errors
// must be NAME.tree. Under ok/ a file parses without errors (status 0); under err/ it has
// some (status 1). UPDATE_EXPECT=1 rewrites the expected files.

#include "e2e/golden.hpp"
#include "e2e/run_binary.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kParseFixtures = QUORVEL_PARSER_DATA_DIR;

bool is_parse_input(const fs::path& path) {
  return path.extension() != ".tree";
}

class ParseFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(ParseFixture, ListsTheExpectedTreeAndErrors) {
  const fs::path& input = GetParam();
  const bool with_errors = input.lexically_relative(kParseFixtures).begin()->string() == "err";
  RunOptions run;
  run.stdin_is_null = true;
  run.cwd = input.parent_path().string();
  run.unset_env = {"QUORVEL_CONFIG"};
  const RunResult r = run_quorvel({"--no-config", "parse", input.filename().string()}, run);
  EXPECT_EQ(r.status, with_errors ? 1 : 0) << r.err;
  EXPECT_EQ(r.err.empty(), !with_errors) << r.err;
  fs::path expected = input;
  expected.replace_extension(".tree");
  expect_golden(expected, r.out + r.err);
}

INSTANTIATE_TEST_SUITE_P(Golden, ParseFixture,
                         ::testing::ValuesIn(golden_inputs(kParseFixtures, is_parse_input)),
                         [](const ::testing::TestParamInfo<fs::path>& fixture) {
                           return golden_test_name(kParseFixtures, fixture.param);
                         });

} // namespace
} // namespace quorvel::testing
