#pragma once

// Formatting a text from standard input through the binary, for the tables of end-to-end cases
// that check a text in every wrap mode and that a second run changes nothing.

#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {

inline const char* const kEveryWrap[] = {"reflow", "stable", "sentence", "semantic", "preserve"};

// The formatted text of `text` read as the file `name` (which chooses the parse modes), with the
// wrap mode and line width given; a refusal or a message fails the test.
inline std::string format_stdin(const Sandbox& tree, const std::string& name, const char* wrap,
                                const char* width, const std::string& text) {
  RunOptions run = tree.in();
  run.stdin_is_null = false;
  run.stdin_text = text;
  const RunResult r = run_quorvel(
      {"format", "--wrap", wrap, "--line-width", width, "--stdin-filepath", name, "-"}, run);
  EXPECT_EQ(r.status, 0) << wrap << ": " << text << "\n" << r.err;
  EXPECT_EQ(r.err, "") << wrap << ": " << text;
  return r.out;
}

// `format_stdin` of the text, checked to format to itself on a second run.
inline std::string format_twice(const Sandbox& tree, const std::string& name, const char* wrap,
                                const char* width, const std::string& text) {
  const std::string once = format_stdin(tree, name, wrap, width, text);
  EXPECT_EQ(format_stdin(tree, name, wrap, width, once), once)
      << name << " " << wrap << ": a second run changed the text of " << text;
  return once;
}

} // namespace quorvel::testing
