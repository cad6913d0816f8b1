#pragma once

#include "tree/compact_string.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What LaTeX wrote into the `.aux` files of a compiled project: the numbers of labels
// (`\newlabel`) and the table of contents (`\@writefile{toc}`), following `\@input`. Parsed files
// are kept in a process-wide cache and parsed again when their size or modification time
// changes.
namespace quorvel::project::auxfile {

struct TocEntry {
  std::string title; // trimmed, markup kept
  std::optional<std::string> number;
  tree::CompactString level;

  friend bool operator==(const TocEntry&, const TocEntry&) = default;
};

struct AuxFile {
  std::vector<TocEntry> toc_entries;
  std::map<std::string, std::string, std::less<>> label_numbers;
  std::vector<std::string> inputs;
};

struct AuxData {
  std::vector<TocEntry> toc_entries;
  std::map<std::string, std::string, std::less<>> label_numbers;
};

// `.aux` files past this size are skipped: no real project writes one that large.
inline constexpr std::uint64_t kMaxAuxBytes = 64ull << 20;

// `\@input` chains are followed this deep (17 levels in all).
inline constexpr int kMaxDepth = 16;

// The label numbers and contents entries of the documents' `.aux` files, found beside each
// `.tex` document or in the aux directory (relative to `base` unless absolute); none when there
// are neither.
std::optional<AuxData> read_project_aux(const std::vector<std::string>& documents,
                                        std::string_view base,
                                        std::optional<std::string_view> aux_dir);

void read_aux_recursive(const std::string& path, AuxData& data, std::set<std::string>& read,
                        int depth);

// One file through the cache; none when it is no regular file or cannot be read.
std::shared_ptr<const AuxFile> parse_aux_file(const std::string& path);

// The parse of an `.aux` text itself.
AuxFile parse_aux_text(std::string_view text);

// The content of the brace group that starts at `pos` (after blanks) and the position after
// it; none when no group starts there or it is not closed.
std::optional<std::pair<std::string_view, std::size_t>> next_brace_group(std::string_view text,
                                                                         std::size_t pos);

std::string strip_braces(std::string_view text);

} // namespace quorvel::project::auxfile
