#pragma once

#include "linter/finding.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Applying fixes to texts. Both functions choose a deterministic subset of fixes whose edits do
// not conflict, apply each chosen fix whole or not at all, and count the fixes applied and
// skipped. Neither reads nor writes files.
namespace quorvel::linter::fix {

struct FixResult {
  std::string text;
  std::size_t applied = 0;
  std::size_t skipped = 0;
};

// Applies the fixes of one file's findings (in finding order) to its text. Unsafe fixes take
// part only when `allow_unsafe` is set; otherwise they count as neither applied nor skipped. A
// fix is skipped (and counted) when it has no edit, an edit naming another file, an edit out of
// order or past the text, an edit that does not start and end on a character boundary or whose
// content is not UTF-8, two edits that overlap, or an edit that overlaps an edit already
// accepted. Fixes are considered by their span (smallest start, largest end), ties in finding
// order; insertions may share an offset or touch other edits.
FixResult apply_fixes(std::string_view text, const std::vector<Fix>& fixes, bool allow_unsafe);

// A fix together with the path of the file whose finding carries it; edits without a path
// target that file.
struct CrossFileCandidate {
  std::string path;
  Fix fix;
};

struct CrossFileResult {
  // Path -> new text, for the files that received edits.
  std::map<std::string, std::string> texts;
  std::size_t applied = 0;
  std::size_t skipped = 0;
};

// Applies fixes whose edits reach into several files. `files` gives each file's current text;
// a fix with an edit in a file not among them is skipped, as are fixes that are invalid or
// conflict as for `apply_fixes`.
CrossFileResult apply_cross_file_fixes(const std::unordered_map<std::string, std::string>& files,
                                       const std::vector<CrossFileCandidate>& candidates,
                                       bool allow_unsafe);

} // namespace quorvel::linter::fix
