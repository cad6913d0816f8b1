#pragma once

#include "ipc/messages.hpp"
#include "lsp/messages.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// What the main loop does with an inverse-search request: the answer for the client (written
// with `ipc::respond`) and, when accepted, the parameters of the `window/showDocument` request
// to send after answering.
struct InverseSearchAnswer {
  ipc::InverseSearchResponse response;
  std::optional<Json> show_document;
};

// Answers an inverse-search request: "not a representable path" when the path has no file URI;
// accepted when the URI is an open document (`is_open`) or the path lies under a workspace
// root (whole components); else "outside this server's workspace". The document is shown at
// `line` - 1 (0 stays 0) and `character`, with focus, as an empty selection.
InverseSearchAnswer answer_inverse_search(const ipc::InverseSearchRequest& request,
                                          const std::vector<std::filesystem::path>& roots,
                                          const std::function<bool(std::string_view uri)>& is_open);

} // namespace quorvel::lsp
