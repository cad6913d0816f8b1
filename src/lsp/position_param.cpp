/*
 * Reads a request's position leniently, with 0 for unreadable parts, and finds a document's
 * directory.
 */
#include "lsp/position_param.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel::lsp {

namespace {

std::uint32_t number_at(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return 0;
  std::uint64_t value = 0;
  // Negative numbers rise to 0 and large ones drop to the 32-bit maximum, so -3 gives 0 and
  // 5000000000 gives 4294967295; a string or a fraction keeps the initial 0.
  if (it->is_number_unsigned())
    value = it->get<std::uint64_t>();
  else if (it->is_number_integer())
    value = static_cast<std::uint64_t>(std::max<std::int64_t>(it->get<std::int64_t>(), 0));
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

text::Position position_param(const Json& params) {
  if (!params.is_object()) return {};
  const auto it = params.find("position");
  if (it == params.end() || !it->is_object()) return {};
  return text::Position{number_at(*it, "line"), number_at(*it, "character")};
}

std::optional<std::string> document_directory(const std::filesystem::path& path) {
  // A bare name such as `main.tex` has no parent and gives nothing rather than an empty string.
  if (!path.has_parent_path()) return std::nullopt;
  return path.parent_path().string();
}

} // namespace quorvel::lsp
