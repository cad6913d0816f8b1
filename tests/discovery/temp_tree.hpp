#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quorvel::testing {

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes away; files and directories are created by relative path.
class TempTree {
public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-disc-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // The canonical form, so that paths compare equal to what the walker sees.
    root_ = std::filesystem::canonical(pattern);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(std::string_view relative) const { return root_ / relative; }

  // Writes a file (creating its parent directories).
  void write(std::string_view relative, std::string_view content = "") const {
    const auto file = path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

  void mkdir(std::string_view relative) const {
    std::filesystem::create_directories(path(relative));
  }

  void symlink(std::string_view target, std::string_view relative) const {
    std::filesystem::create_directories(path(relative).parent_path());
    std::filesystem::create_symlink(target, path(relative));
  }

private:
  std::filesystem::path root_;
};

} // namespace quorvel::testing
