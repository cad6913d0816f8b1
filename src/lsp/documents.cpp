#include "lsp/documents.hpp"

#include "lsp/uri.hpp"

namespace quorvel::lsp {

namespace {

// The kind of a file as the commands decide it from its name (LaTeX for a name of no known
// kind); a buffer without a file is BibTeX only when the editor says so.
discovery::FileKind kind_of(const std::optional<std::filesystem::path>& path,
                            std::string_view language) {
  if (path) return discovery::file_kind_from_path_opt(*path);
  return language == "bibtex" ? discovery::FileKind::Bib : discovery::FileKind::Tex;
}

} // namespace

const Document& Documents::open(std::string uri, std::string_view language, std::string text,
                                std::int64_t version) {
  Document document;
  document.path = path_of_uri(uri);
  document.kind = kind_of(document.path, language);
  document.text = std::move(text);
  document.version = version;
  document.uri = uri;
  auto [entry, inserted] = open_.insert_or_assign(std::move(uri), std::move(document));
  return entry->second;
}

const Document* Documents::change(std::string_view uri, std::string text, std::int64_t version) {
  const auto entry = open_.find(uri);
  if (entry == open_.end()) return nullptr;
  entry->second.text = std::move(text);
  entry->second.version = version;
  return &entry->second;
}

bool Documents::close(std::string_view uri) {
  const auto entry = open_.find(uri);
  if (entry == open_.end()) return false;
  open_.erase(entry);
  return true;
}

const Document* Documents::find(std::string_view uri) const {
  const auto entry = open_.find(uri);
  return entry == open_.end() ? nullptr : &entry->second;
}

} // namespace quorvel::lsp
