/*
 * Collects fixture files, names their tests and compares output with the expected text on disk.
 * The drivers call golden_inputs and golden_test_name while the suites are instantiated, then
 * expect_golden inside each test. The only state kept between runs is the expected files.
 */
#include "e2e/golden.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>

namespace quorvel::testing {

namespace fs = std::filesystem;

bool update_expectations() {
  const char* value = std::getenv("UPDATE_EXPECT");
  return value != nullptr && std::string_view(value) == "1";
}

std::vector<fs::path> golden_inputs(const fs::path& dir, bool (*is_input)(const fs::path&)) {
  std::vector<fs::path> inputs;
  std::error_code error;
  // With the error code, a directory that does not exist gives an empty list instead of an
  // exception.
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && is_input(it->path())) inputs.push_back(it->path());
  }
  // Directory iteration order is unspecified, so sorting keeps the test order stable.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string golden_test_name(const fs::path& dir, const fs::path& input) {
  fs::path relative = input.lexically_relative(dir);
  relative.replace_extension();
  std::string name = relative.generic_string();
  for (char& c : name) {
    // For example, `a/b-c.tex` below `dir` becomes `a_b_c`.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expect_golden(const fs::path& expected, const std::string& actual) {
  const bool exists = fs::exists(expected);
  // read_file gives "" for a missing file, so without `exists` an empty output would pass.
  if (exists && read_file(expected) == actual) return;
  if (update_expectations()) {
    std::ofstream(expected, std::ios::binary | std::ios::trunc) << actual;
    std::printf("updated %s\n", expected.c_str());
    return;
  }
  if (!exists) {
    ADD_FAILURE() << expected << " is missing; UPDATE_EXPECT=1 writes it. The output:\n" << actual;
    return;
  }
  EXPECT_EQ(read_file(expected), actual)
      << "output differs from " << expected << "; UPDATE_EXPECT=1 rewrites it";
}

} // namespace quorvel::testing
