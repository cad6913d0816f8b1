/*
 * Pairs a path's snapshot text, copied out of its shared handle, with its document URI; the URI is
 * built only once the text is found.
 */
#include "lsp/registered_file_text.hpp"

#include "lsp/uri.hpp"

namespace quorvel::lsp {

std::optional<RegisteredText> registered_file_text(const incremental::Snapshot& snapshot,
                                                   std::string_view path) {
  const incremental::SharedText text = snapshot.text(path);
  if (!text) return std::nullopt;
  std::optional<std::string> uri = path_to_uri(std::filesystem::path(path));
  if (!uri) return std::nullopt;
  return RegisteredText{std::move(*uri), *text};
}

} // namespace quorvel::lsp
