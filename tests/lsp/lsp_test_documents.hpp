/*
 * Builds a document request from a path and a text, which it moves into a shared, immutable
 * buffer.
 */
#pragma once

// Open documents for the tests of request jobs.
#include "lsp/request.hpp"
#include "lsp/uri.hpp"

#include <memory>
#include <string>

namespace quorvel::lsp::testing {

// A path that has no URI form gets an empty URI, and the file kind is derived from the path.
inline DocumentRequest
open_document(const std::string& path, std::string text,
              text::PositionEncoding encoding = text::PositionEncoding::Utf16) {
  auto buffer = std::make_shared<const TextBuffer>(
      std::make_shared<const std::string>(std::move(text)), encoding);
  return DocumentRequest{path, path_to_uri(path).value_or(""), std::move(buffer),
                         discovery::file_kind_from_path_opt(path)};
}

} // namespace quorvel::lsp::testing
