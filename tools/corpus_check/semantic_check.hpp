#pragma once

#include "discovery/file_kind.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::corpus {

// What --semantic finds in one text.
struct SemanticCheck {
  std::optional<std::string> failure;
  // For `.sty` and `.cls` files: whether a \Provides... command names the file's stem (or its
  // file name), and what the first one named otherwise ("none" when there is none that reads).
  bool provides_checked = false;
  bool has_provides = false; // the file has a \Provides... command at all
  bool provides_stem = false;
  // A dated copy kept for rollback (`array-2016-10-06.sty`) that provides the undated name.
  bool rollback_copy = false;
  std::string provides_seen;
};

// --semantic: the semantic model, the outline, the documentation associations and the label
// context of every label build without a crash, and what they report lies in the text: every
// key is the text at its key range, every range of an item lies inside its parent's, and every
// selection range inside its item's.
SemanticCheck check_semantic(std::string_view text, const std::filesystem::path& path,
                             discovery::FileKind kind);

} // namespace quorvel::corpus
