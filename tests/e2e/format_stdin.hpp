#pragma once

// Formatting a text from standard input through the binary, for the tables of end-to-end cases
// that check a text in every wrap mode and that a second run changes nothing.

#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::testing {

inline const char* const kEveryWrap[] = {"reflow", "stable", "sentence", "semantic", "preserve"};

// The formatted text of `text` read as the file `name` (which chooses the parse modes), with the
// wrap mode and line width given, and any further options; a refusal or a message fails the
// test.
inline std::string format_stdin(const Sandbox& tree, const std::string& name, const char* wrap,
                                const char* width, const std::string& text,
                                const std::vector<std::string>& options = {}) {
  RunOptions run = tree.in();
  run.stdin_is_null = false;
  run.stdin_text = text;
  std::vector<std::string> args{"format", "--wrap", wrap, "--line-width", width};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--stdin-filepath", name, "-"});
  const RunResult r = run_quorvel(args, run);
  EXPECT_EQ(r.status, 0) << wrap << ": " << text << "\n" << r.err;
  EXPECT_EQ(r.err, "") << wrap << ": " << text;
  return r.out;
}

// A short article: the preamble's lines, then the body inside the document environment.
inline std::string article_with(const std::string& preamble, const std::string& body) {
  return "\\documentclass{article}\n" + preamble + "\\begin{document}\n" + body +
         "\n\\end{document}\n";
}

// `format_stdin` of the text, checked to format to itself on a second run.
inline std::string format_twice(const Sandbox& tree, const std::string& name, const char* wrap,
                                const char* width, const std::string& text,
                                const std::vector<std::string>& options = {}) {
  const std::string once = format_stdin(tree, name, wrap, width, text, options);
  EXPECT_EQ(format_stdin(tree, name, wrap, width, once, options), once)
      << name << " " << wrap << ": a second run changed the text of " << text;
  return once;
}

// The first line inside an `itemize` or `thebibliography` environment that starts at column 0
// (each line there is indented as the list's), or "" when there is none.
inline std::string unindented_list_line(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int depth = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("\\begin{itemize}") || line.starts_with("\\begin{thebibliography}")) {
      ++depth;
    } else if (line.starts_with("\\end{itemize}") || line.starts_with("\\end{thebibliography}")) {
      --depth;
    } else if (depth > 0 && !line.empty() && line.front() != ' ') {
      return line;
    }
  }
  return "";
}

} // namespace quorvel::testing
