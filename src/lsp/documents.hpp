#pragma once

#include "discovery/file_kind.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// One document open in the editor: its text as the client last sent it.
struct Document {
  std::string uri;
  // The file behind a `file:` URI; nothing for other URIs (an unsaved buffer), which are
  // treated as standard input is: nothing beside them is read.
  std::optional<std::filesystem::path> path;
  discovery::FileKind kind = discovery::FileKind::Tex;
  std::string text;
  std::int64_t version = 0;
};

// The open documents by URI, as the client spelled it.
class Documents {
public:
  // Opens (or reopens) a document; `language` decides the kind of a URI without a path.
  const Document& open(std::string uri, std::string_view language, std::string text,
                       std::int64_t version);
  // Replaces an open document's text; nothing when it is not open.
  const Document* change(std::string_view uri, std::string text, std::int64_t version);
  // Whether the document was open.
  bool close(std::string_view uri);
  const Document* find(std::string_view uri) const;

private:
  std::map<std::string, Document, std::less<>> open_;
};

} // namespace quorvel::lsp
