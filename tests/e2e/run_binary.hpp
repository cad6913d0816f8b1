#pragma once

#include <map>
#include <string>
#include <vector>

namespace quorvel::testing {

struct RunResult {
  int status = -1; // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string stdin_text;
  bool stdin_is_null = false;             // give the child /dev/null as standard input
  bool stdin_is_terminal = false;         // give the child a pseudo-terminal as standard input
  std::string cwd;                        // empty: the current directory
  std::map<std::string, std::string> env; // added to (or replacing in) the environment
  std::vector<std::string> unset_env;
};

// Runs the built quorvel executable with the arguments and collects its output and status.
RunResult run_quorvel(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs any program (looked up on PATH when it has no slash).
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

} // namespace quorvel::testing
