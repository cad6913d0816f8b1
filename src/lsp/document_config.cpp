#include "lsp/document_config.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

tl::expected<config::LoadedConfig, std::string> configuration_for(const Document& document,
                                                                  const dirs::Environment& env) {
  std::filesystem::path start;
  if (document.path) {
    start = document.path->parent_path();
  } else {
    std::error_code error;
    start = std::filesystem::current_path(error);
    if (error)
      return tl::unexpected(fmt::format("cannot read the current directory: {}", error.message()));
  }
  auto loaded = config::load(config::SourceChoice{}, start, env);
  if (!loaded) return tl::unexpected(loaded.error().message());
  return std::move(*loaded);
}

} // namespace quorvel::lsp
