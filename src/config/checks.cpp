#include "config/checks.hpp"

#include "declarations/from_config.hpp"

#include <fmt/format.h>
#include <vector>

namespace quorvel::config {

namespace {

// Path components as the platform counts them: "/" separates; runs of separators and a
// trailing one add nothing; a leading "/" is a component, as is a leading "." (any later "."
// is not).
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.starts_with('/')) parts.push_back("/");
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t end = std::min(path.find('/', pos), path.size());
    const std::string_view part = path.substr(pos, end - pos);
    if (!part.empty() && (part != "." || pos == 0)) parts.push_back(part);
    pos = end + 1;
  }
  return parts;
}

} // namespace

bool is_bare_file_name(std::string_view name) {
  const std::vector<std::string_view> parts = components(name);
  return parts.size() == 1 && parts[0] != "/" && parts[0] != "." && parts[0] != "..";
}

tl::expected<void, ConfigError> check_config(const Config& config,
                                             const std::filesystem::path& path) {
  if (auto widths = config.format.validate_widths(path); !widths) return widths;
  if (const auto& name = config.build.pdf_filename; name && !is_bare_file_name(*name)) {
    return tl::unexpected(ConfigError{ConfigError::Invalid{
        path, "pdf-filename",
        fmt::format("must be a bare file name; use `pdf-dir` for the directory, got `{}`",
                    *name)}});
  }
  const DeclarationTables tables = config.declaration_tables();
  if (auto resolved = declarations::from_config(tables.commands, tables.environments); !resolved)
    return tl::unexpected(ConfigError{ConfigError::Declarations{resolved.error(), path}});
  return {};
}

} // namespace quorvel::config
