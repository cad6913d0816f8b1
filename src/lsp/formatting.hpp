#pragma once

#include "config/load.hpp"
#include "lsp/documents.hpp"
#include "lsp/protocol.hpp"

#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::lsp {

// The edits that format a document as `quorvel format` formats its file with the
// configuration: one edit replacing the whole text when formatting changes it, none when it
// does not. The error is the message `format` prints for a file it refuses, without the
// "quorvel: " prefix of each line.
tl::expected<std::vector<TextEdit>, std::string>
format_document(const Document& document, const config::LoadedConfig& loaded);

} // namespace quorvel::lsp
