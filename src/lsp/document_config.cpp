/*
 * Finds the configuration that applies to a document and caches it by the document's directory.
 * DocumentConfigCache::get takes probes of the places where a project file could be, and reuses an
 * entry only while these probes and the one of the loaded file are unchanged. Otherwise it loads
 * the configuration again and converts it with config_of, or falls back to the editor settings
 * when no configuration source is found or loading fails.
 */
#include "lsp/document_config.hpp"

#include "lsp/uri.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

ConfigProbe probe_of(const std::filesystem::path& path) {
  ConfigProbe probe;
  probe.path = path;
  std::error_code error;
  // Error codes are used throughout, so a file that vanishes between these calls yields a probe
  // with default values and no exception.
  if (!std::filesystem::is_regular_file(path, error)) return probe;
  probe.present = true;
  probe.size = std::filesystem::file_size(path, error);
  if (error) probe.size = 0;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (!error) probe.modified = modified;
  return probe;
}

DocumentConfig config_of(const config::LoadedConfig& loaded, const std::filesystem::path& dir) {
  DocumentConfig out;
  out.config = loaded.config;
  out.indent_fixed = true;
  // A project file's patterns are relative to its directory; the others' to the document's.
  std::filesystem::path root = dir;
  if (loaded.source.kind == config::ConfigSource::Kind::Project && loaded.source.path) {
    // For a project file in /p and a document in /p/ch, patterns and a relative build root are
    // resolved from /p, not from /p/ch.
    root = loaded.source.path->parent_path();
  }
  // If the matcher cannot be built, exclude keeps its default value and the rest of the
  // configuration still applies.
  if (auto matcher = discovery::build_exclude_matcher(root, out.config.exclude_patterns({}))) {
    out.exclude = std::make_shared<const discovery::ExcludeMatcher>(std::move(*matcher));
  }
  out.build = out.config.build;
  if (out.build.root && out.build.root->is_relative()) out.build.root = root / *out.build.root;
  out.declarations = std::make_shared<const declarations::ResolvedDeclarations>(
      out.config.resolved_declarations());
  return out;
}

} // namespace

DocumentConfig default_document_config(const EditorSettings& settings) {
  DocumentConfig out;
  out.config.format.line_width = settings.line_width.value_or(80);
  out.config.format.indent_width = settings.indent_width.value_or(2);
  out.declarations = std::make_shared<const declarations::ResolvedDeclarations>();
  return out;
}

std::optional<std::vector<ConfigProbe>> config_probes(const std::filesystem::path& directory) {
  std::error_code error;
  // The canonical path has its symbolic links resolved, so parent_path climbs the real directory
  // tree. It fails for a directory that does not exist.
  std::filesystem::path dir = std::filesystem::canonical(directory, error);
  if (error) return std::nullopt;
  std::vector<ConfigProbe> probes;
  while (true) {
    probes.push_back(probe_of(dir / "quorvel.toml"));
    // The file is probed before .git is looked for, so one beside .git is still found. With .git
    // in /p and no file anywhere, starting from /p/a gives probes for /p/a and /p, then stops.
    // Absent files are recorded as well, so creating one later changes the list.
    if (probes.back().present) break;
    // symlink_status does not follow links, so .git ends the climb whether it is a directory, a
    // plain file or a dangling link.
    if (std::filesystem::exists(std::filesystem::symlink_status(dir / ".git", error))) break;
    // The file system root has no relative part and is its own parent; without this check the loop
    // would never end there.
    if (!dir.has_relative_path()) break;
    dir = dir.parent_path();
  }
  return probes;
}

DocumentConfig DocumentConfigCache::get(const EditorSettings& settings, std::string_view uri) {
  const auto path = uri_to_path(uri);
  if (!path || !path->has_parent_path()) return default_document_config(settings);
  const std::filesystem::path dir = path->parent_path();
  const std::string key = dir.native();
  // The probes are taken before loading, so a project file that changes in between differs from
  // them on the next call and is loaded again.
  std::optional<std::vector<ConfigProbe>> probes = config_probes(dir);
  if (auto found = entries_.find(key); found != entries_.end()) {
    const Entry& entry = found->second;
    const bool loaded_same = !entry.loaded || probe_of(entry.loaded->path) == *entry.loaded;
    if (entry.probes == probes && loaded_same) return entry.config;
  }
  auto loaded = config::load(config::SourceChoice{}, dir, env_);
  // A failed load is not stored, so the next call tries again.
  if (!loaded) return default_document_config(settings);
  Entry entry;
  if (loaded->source.kind == config::ConfigSource::Kind::Default) {
    entry.config = default_document_config(settings);
  } else {
    entry.config = config_of(*loaded, dir);
    // The loaded file may lie outside the directories probed above, so it gets a probe of its own.
    if (loaded->source.path) entry.loaded = probe_of(*loaded->source.path);
  }
  entry.probes = std::move(probes);
  DocumentConfig config = entry.config;
  entries_.insert_or_assign(key, std::move(entry));
  return config;
}

} // namespace quorvel::lsp
