#include "commands/lint_bibliography.hpp"

#include "discovery/path_components.hpp"
#include "project/file_read.hpp"
#include "project/kpsewhich.hpp"
#include "project/paths.hpp"

#include <cctype>
#include <set>

namespace quorvel::commands {

namespace {

struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return discovery::compare_paths(a, b) < 0;
  }
};

bool is_name_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// The keys of the entries of a bibliography text, read as BibTeX reads them: `@type{key,` or
// `@type(key,`, passing over `@string`, `@preamble` and `@comment`. A stand-in until the BibTeX
// model is part of the build.
std::optional<std::vector<std::string>> entry_keys(std::string_view text) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while ((at = text.find('@', at)) != std::string_view::npos) {
    ++at;
    std::size_t end = at;
    while (end < text.size() && is_name_byte(text[end]))
      ++end;
    std::string type(text.substr(at, end - at));
    for (char& c : type)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) != 0)
      ++end;
    if (type.empty() || end >= text.size() || (text[end] != '{' && text[end] != '(')) continue;
    if (type == "string" || type == "preamble" || type == "comment") continue;
    const std::size_t key_start = end + 1;
    const std::size_t comma = text.find_first_of(",}", key_start);
    if (comma == std::string_view::npos || text[comma] != ',') continue;
    std::string_view key = text.substr(key_start, comma - key_start);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front())) != 0) {
      key.remove_prefix(1);
    }
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())) != 0) {
      key.remove_suffix(1);
    }
    if (!key.empty()) keys.emplace_back(key);
    at = comma;
  }
  return keys;
}

} // namespace

BibliographyCheck check_bibliography(std::string_view /*path*/, std::string_view text) {
  BibliographyCheck check;
  check.keys = entry_keys(text);
  return check;
}

ExtraBibliographies
gather_extra_bibliographies(const std::vector<LintDocument>& documents,
                            const std::vector<project::citations::CitationDocument>& cite_facts) {
  ExtraBibliographies extra;
  std::set<std::string, PathLess> known;
  for (const LintDocument& document : documents)
    known.insert(document.path);
  // Searches that found nothing, by resource and directory: each runs once.
  std::set<std::pair<std::string, std::string>> missed;
  for (const project::citations::CitationDocument& document : cite_facts) {
    const std::string directory = project::paths::parent(document.path);
    const std::optional<std::string_view> base =
        directory.empty() ? std::nullopt : std::optional<std::string_view>(directory);
    for (const std::optional<std::string>& resource : document.resources) {
      if (!resource || known.contains(*resource)) continue;
      if (missed.contains({*resource, directory})) continue;
      std::optional<std::string> found = project::texmf::kpsewhich_bib(*resource, base);
      if (!found) {
        missed.insert({*resource, directory});
        continue;
      }
      if (!discovery::paths_equal(*found, *resource)) {
        extra.aliases.insert_or_assign(*resource, *found);
      }
      if (!known.insert(*found).second) continue;
      const project::files::ReadBytes read = project::files::read_regular_text(*found);
      if (!read.bytes) continue;
      if (std::optional<std::vector<std::string>> keys = entry_keys(*read.bytes)) {
        extra.keys.emplace_back(*found, std::move(*keys));
      }
    }
  }
  return extra;
}

} // namespace quorvel::commands
