#pragma once

#include "lsp/messages.hpp"
#include "lsp/text_buffer.hpp"
#include "parser/edit.hpp"

#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::lsp {

// An open document's text after a `textDocument/didChange`, with the edits that made it from
// the old text; no edits when a change replaced the whole text.
struct AppliedChanges {
  SharedBuffer buffer;
  std::optional<std::vector<parser::Edit>> edits;
};

// Applies the `contentChanges` in order: a change without a range replaces the whole text; one
// with a range (positions in the buffer's encoding, clamped to the text, a reversed range
// swapped) replaces that stretch. The old buffer is left as it was. The error says what was not
// a change.
tl::expected<AppliedChanges, std::string> apply_content_changes(const SharedBuffer& buffer,
                                                                const Json& changes);

} // namespace quorvel::lsp
