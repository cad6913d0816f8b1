#pragma once

#include "lsp/messages.hpp"
#include "text/position.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace quorvel::lsp {

// The `position` of a request's parameters; 0:0 for what does not read as one (the main loop
// has checked the parameters before).
text::Position position_param(const Json& params);

// The directory of a document's path; none when the path has no parent.
std::optional<std::string> document_directory(const std::filesystem::path& path);

} // namespace quorvel::lsp
