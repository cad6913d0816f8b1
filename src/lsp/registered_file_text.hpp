#pragma once

#include "database/database.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// A file of the database as an edit addresses it: its document URI and its current text.
struct RegisteredText {
  std::string uri;
  std::string text;
};

// None when the path is no registered file or has no URI.
std::optional<RegisteredText> registered_file_text(const incremental::Snapshot& snapshot,
                                                   std::string_view path);

} // namespace quorvel::lsp
