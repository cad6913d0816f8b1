#pragma once

#include "discovery/file_kind.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::corpus {

// One LaTeX or BibTeX source of the corpus.
struct Input {
  std::filesystem::path path;
  discovery::FileKind kind;
};

// Every LaTeX and BibTeX source below the given folders, or the given files themselves,
// sorted by path so that every report comes out in the same order. Symbolic links inside the
// folders are not followed.
std::vector<Input> collect_inputs(const std::vector<std::filesystem::path>& roots);

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> read_whole(const std::filesystem::path& path);

} // namespace quorvel::corpus
