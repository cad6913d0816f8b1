#pragma once

#include "discovery/temp_tree.hpp"
#include "e2e/run_binary.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::testing {

// A temporary tree that bounds configuration discovery: its root holds ".git" (the upward
// search stops there) and the run sees no global configuration of the machine's user.
class Sandbox : public TempTree {
public:
  Sandbox() {
    mkdir(".git");
    mkdir("home");
  }

  // Options for a run in `relative_dir` of the tree, with standard input /dev/null.
  RunOptions in(const std::string& relative_dir = "") const {
    RunOptions options;
    options.stdin_is_null = true;
    options.cwd = path(relative_dir).string();
    options.env["HOME"] = path("home").string();
    options.env["XDG_CONFIG_HOME"] = path("home/.config").string();
    options.unset_env = {"QUORVEL_CONFIG"};
    return options;
  }
};

// A file's whole content, empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

} // namespace quorvel::testing
