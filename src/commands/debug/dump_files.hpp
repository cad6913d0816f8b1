#pragma once

// The dump files of `debug format --dump-dir`: the texts on both sides of each failure (and,
// with `--dump-passes`, of every pass) for triage.

#include "commands/debug/check_result.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorvel::commands::debug {

// The file-name stem of a path: ASCII letters and digits, "-", "." and "_" are kept, and every
// other character (one "_" per character, whatever its length in bytes) becomes "_".
std::string artifact_stem(std::string_view path);

// Hands out stems that are unique within a run: a path whose stem an earlier path of the run
// already has ("a/b.tex" and "a_b.tex") gets the first free one of "{stem}-2", "{stem}-3", ...
class StemAllocator {
public:
  std::string stem_for(std::string_view path);

private:
  std::set<std::string, std::less<>> used_;
};

// Creates the directory (with its parents) and writes the file's dump files into it under
// `stem`. Nothing is written for a file with no failure unless `dump_passes` is set. The
// operating system's error text of the first step that failed, or nothing.
std::optional<std::string> write_dump_files(const std::filesystem::path& directory,
                                            std::string_view stem, const FileChecks& checks,
                                            bool dump_passes);

} // namespace quorvel::commands::debug
