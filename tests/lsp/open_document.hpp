#pragma once

#include "lsp/request.hpp"
#include "lsp/text_buffer.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace quorvel::lsp::fixtures {

// An open document as the main loop hands it to a job.
inline DocumentRequest
open_document(const std::filesystem::path& path, std::string text,
              discovery::FileKind kind = discovery::FileKind::Tex,
              text::PositionEncoding encoding = text::PositionEncoding::Utf16) {
  DocumentRequest request;
  request.path = path;
  request.uri = "file://" + path.string();
  request.buffer = std::make_shared<const TextBuffer>(
      std::make_shared<const std::string>(std::move(text)), encoding);
  request.kind = kind;
  return request;
}

} // namespace quorvel::lsp::fixtures
