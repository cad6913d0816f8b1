#pragma once

#include "lsp/messages.hpp"

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// The text after the `contentChanges` of `textDocument/didChange`, applied in order: a change
// without a range replaces the whole text (the sync the server asks for); one with a range
// (UTF-16 positions, clamped to the text) replaces that stretch. The error says what was not a
// change.
tl::expected<std::string, std::string> apply_changes(std::string_view text, const Json& changes);

} // namespace quorvel::lsp
