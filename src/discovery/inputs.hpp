#pragma once

#include "discovery/file_kind.hpp"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::discovery {

// One discovered input: the path as given on the command line, or the walked directory's path
// joined with the entry's relative path; and the kind its name gives.
struct InputFile {
  std::filesystem::path path;
  FileKind kind;

  friend bool operator==(const InputFile&, const InputFile&) = default;
};

// A file named on the command line has no supported kind.
struct UnsupportedInput {
  std::filesystem::path path; // as written
};

// An input could not be walked: "path does not exist", or the walker's error text.
struct ScanFailed {
  std::filesystem::path path; // the input as written
  std::string message;
};

using DiscoveryError = std::variant<UnsupportedInput, ScanFailed>;

// The error's text without the program's prefix: "input file {} is not a .tex, .sty, .cls,
// .dtx, .ins, or .bib file" or "failed while scanning {}: {}".
std::string discovery_error_text(const DiscoveryError& error);

// Sorts by path (part by part, see `compare_paths`), then by kind; stable.
void sort_inputs(std::vector<InputFile>& inputs);

// Of neighbouring entries whose paths are equal part by part and whose kinds are equal, keeps
// only the first.
void dedup_inputs(std::vector<InputFile>& inputs);

// Keeps only the first entry for each file that several written forms reach ("docs/a.tex" and
// "./docs/a.tex", or a named link and its target), judged by canonical path, so that no two
// jobs read and rewrite one file. An entry whose canonical path cannot be found stays.
void dedup_canonical(std::vector<InputFile>& inputs);

} // namespace quorvel::discovery
