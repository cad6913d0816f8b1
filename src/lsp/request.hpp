#pragma once

#include "config/config.hpp"
#include "discovery/file_kind.hpp"
#include "lsp/text_buffer.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::lsp {

// A request about one open document, as the main loop hands it to a job: the document's path
// (`document_path` of its URI), its URI, the open text the request was made against and the
// kind of file (a path of no known kind counts as `.tex`).
struct DocumentRequest {
  std::filesystem::path path;
  std::string uri;
  SharedBuffer buffer;
  discovery::FileKind kind = discovery::FileKind::Tex;
};

// The editor's settings for lookups in the TeX installation.
struct TexmfConfig {
  bool enabled = true;
  std::vector<std::filesystem::path> roots;
  bool use_kpsewhich = true;

  friend bool operator==(const TexmfConfig&, const TexmfConfig&) = default;
};

// The editor's settings for forward search and the inverse-search listener.
struct ForwardSearchSettings {
  std::optional<std::string> executable;
  std::optional<std::vector<std::string>> args;
  std::optional<std::filesystem::path> ipc_dir;

  friend bool operator==(const ForwardSearchSettings&, const ForwardSearchSettings&) = default;
};

// What the editor configures (`initializationOptions`, `workspace/didChangeConfiguration`).
struct EditorSettings {
  std::optional<std::uint32_t> line_width;
  std::optional<std::uint32_t> indent_width;
  TexmfConfig texmf;
  ForwardSearchSettings forward_search;

  friend bool operator==(const EditorSettings&, const EditorSettings&) = default;
};

// The `build` table of a document's configuration: where the `.aux` and `.pdf` files are.
using BuildSettings = config::BuildConfig;

} // namespace quorvel::lsp
