#pragma once

// Golden fixtures: an input file beside the file that holds its expected output. A driver runs
// every input, compares the output with the expected file and reports a difference as a test
// failure. With UPDATE_EXPECT=1 in the environment it rewrites every expected file that differs
// (or is missing) instead, so that an intended change is made by one run and reviewed in the
// diff.

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::testing {

// Whether UPDATE_EXPECT=1 is set.
bool update_expectations();

// The input files below `dir` (at any depth), sorted: every regular file except the expected
// files and the option files that `is_input` rejects.
std::vector<std::filesystem::path> golden_inputs(const std::filesystem::path& dir,
                                                 bool (*is_input)(const std::filesystem::path&));

// The name of a fixture for a test: its path below `dir` without extension, every character
// that is not a letter or a digit as `_`.
std::string golden_test_name(const std::filesystem::path& dir, const std::filesystem::path& input);

// Compares `actual` with the content of `expected`, or in update mode writes it there when it
// differs. A missing expected file fails outside update mode.
void expect_golden(const std::filesystem::path& expected, const std::string& actual);

// The whole content of a file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

} // namespace quorvel::testing
