/*
 * Translates the editor's settings and the process's home and cache directories into the types of
 * the project library, and returns the index shared under them.
 */
#include "lsp/installation_index.hpp"

#include "dirs/user_dirs.hpp"

namespace quorvel::lsp {

namespace {

// Keeps a missing directory missing; an empty string in its place would look like a path.
std::optional<std::string> as_string(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return path->string();
}

} // namespace

const project::texmf::TexmfIndex& installation_index(const TexmfConfig& settings) {
  project::texmf::TexmfConfig config;
  config.enabled = settings.enabled;
  config.use_kpsewhich = settings.use_kpsewhich;
  for (const std::filesystem::path& root : settings.roots)
    config.roots.push_back(root.string());
  const dirs::Environment environment = dirs::Environment::of_process();
  const project::texmf::IndexPlaces places{as_string(dirs::home_dir(environment)),
                                           as_string(dirs::cache_dir(environment))};
  return project::texmf::shared_index(config, places);
}

} // namespace quorvel::lsp
