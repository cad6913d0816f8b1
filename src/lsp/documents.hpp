#pragma once

#include "discovery/file_kind.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// A document as the commands' formatter and linter take it: its text, and its file when it
// has one.
struct Document {
  std::string uri;
  // The file behind a `file:` URI; nothing for other URIs (an unsaved buffer), which are
  // treated as standard input is: nothing beside them is read.
  std::optional<std::filesystem::path> path;
  discovery::FileKind kind = discovery::FileKind::Tex;
  std::string text;
  std::int64_t version = 0;
};

} // namespace quorvel::lsp
