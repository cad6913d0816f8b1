#include "ipc/workspace.hpp"

#include <string>

namespace quorvel::ipc {

namespace {

// The components of an absolute path without "." and ".." and without the empty last one that
// a trailing "/" leaves; none for a relative path.
std::optional<std::vector<std::string>> components(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& part : path.lexically_normal()) {
    if (!part.empty()) out.push_back(part.native());
  }
  return out;
}

} // namespace

std::optional<std::size_t> containing_depth(const std::vector<std::filesystem::path>& roots,
                                            const std::filesystem::path& file) {
  const auto file_parts = components(file);
  if (!file_parts) return std::nullopt;
  std::optional<std::size_t> depth;
  for (const auto& root : roots) {
    const auto root_parts = components(root);
    if (!root_parts || root_parts->size() > file_parts->size()) continue;
    bool holds = true;
    for (std::size_t i = 0; i < root_parts->size() && holds; ++i) {
      holds = (*root_parts)[i] == (*file_parts)[i];
    }
    if (holds && (!depth || root_parts->size() > *depth)) depth = root_parts->size();
  }
  return depth;
}

} // namespace quorvel::ipc
