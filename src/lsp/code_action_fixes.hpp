#pragma once

#include "linter/finding.hpp"
#include "lsp/messages.hpp"
#include "lsp/registered_file_text.hpp"
#include "text/position.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Quick fixes: the fix a lint finding carries, offered as a code action.
namespace quorvel::lsp::code_action {

// The current document of a code-action request.
struct Document {
  std::string_view path;
  const std::string& uri;
  const text::PositionMapper& mapper; // the open text's
  bool latex = true;                  // LaTeX findings link their rule's documentation
};

// The URI and text of another file that a fix edits; none when it is not registered.
using FileLookup = std::function<std::optional<RegisteredText>(std::string_view path)>;

// The quick fix of one finding, when it has a fix and its range touches or overlaps the
// requested byte range [start, end); none when it has no fix, lies elsewhere, or edits a file
// that `lookup` does not know.
std::optional<Json> fix_action(linter::Finding finding, std::size_t start, std::size_t end,
                               const Document& document, const FileLookup& lookup,
                               text::PositionEncoding encoding);

// The quick fixes of the findings, in their order.
std::vector<Json> fix_actions(std::vector<linter::Finding> findings, std::size_t start,
                              std::size_t end, const Document& document, const FileLookup& lookup,
                              text::PositionEncoding encoding);

} // namespace quorvel::lsp::code_action
