#include "lsp/installation_index.hpp"

#include "dirs/user_dirs.hpp"

namespace quorvel::lsp {

const project::texmf::TexmfIndex& installation_index(const TexmfConfig& config) {
  project::texmf::TexmfConfig settings;
  settings.enabled = config.enabled;
  settings.use_kpsewhich = config.use_kpsewhich;
  for (const std::filesystem::path& root : config.roots)
    settings.roots.push_back(root.string());
  if (!settings.enabled) return project::texmf::shared_index(settings, {});
  const dirs::Environment environment = dirs::Environment::of_process();
  project::texmf::IndexPlaces places;
  if (const auto home = dirs::home_dir(environment)) places.home = home->string();
  if (const auto cache = dirs::cache_dir(environment)) places.cache_dir = cache->string();
  return project::texmf::shared_index(settings, places);
}

} // namespace quorvel::lsp
