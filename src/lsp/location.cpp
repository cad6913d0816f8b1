/*
 * Turns byte ranges of database files into protocol locations, drops repeats and writes them as
 * JSON. A location is built from the file's text, which gives the positions, and from its path,
 * which gives the URI; if either is missing, the result is none. Equality and the removal of
 * repeats share one key, so they agree on what counts as the same place.
 */
#include "lsp/location.hpp"

#include "lsp/uri.hpp"

#include <set>
#include <tuple>

namespace quorvel::lsp {

namespace {

// The tuple holds its own copy of the URI, so keys kept in a set do not depend on the location
// they came from.
auto key_of(const Location& location) {
  const auto& [start, end] = location.range;
  return std::tuple(location.uri, start.line, start.character, end.line, end.character);
}

} // namespace

bool operator==(const Location& a, const Location& b) {
  return key_of(a) == key_of(b);
}

// The JSON library finds this function by argument-dependent lookup, which lets `locations_json`
// append a `Location` directly.
void to_json(Json& json, const Location& location) {
  json = Json{{"uri", location.uri}, {"range", location.range}};
}

std::optional<FilePositions> FilePositions::of(const incremental::Snapshot& snapshot,
                                               std::string_view path,
                                               text::PositionEncoding encoding) {
  auto text = snapshot.text(path);
  if (!text) return std::nullopt;
  return FilePositions(std::move(text), encoding);
}

std::optional<Location> definition_location(const incremental::Snapshot& snapshot,
                                            text::PositionEncoding encoding, std::string_view path,
                                            tree::TextRange range) {
  auto positions = FilePositions::of(snapshot, path, encoding);
  if (!positions) return std::nullopt;
  auto uri = path_to_uri(std::filesystem::path(path));
  if (!uri) return std::nullopt;
  return Location{std::move(*uri), positions->range(range)};
}

std::vector<Location> unique_locations(const std::vector<std::optional<Location>>& locations) {
  std::vector<Location> result;
  std::set<decltype(key_of(Location{}))> seen;
  for (const auto& location : locations)
    if (location && seen.insert(key_of(*location)).second) result.push_back(*location);
  return result;
}

Json locations_json(const std::vector<Location>& locations) {
  Json result = Json::array();
  for (const auto& location : locations)
    result.push_back(location);
  return result;
}

} // namespace quorvel::lsp
