/*
 * Converts the resolve data of a completion item to JSON and back. Writing visits the variant and
 * reading picks it by the "kind" string, so both sides must agree on kind and field names,
 * including that a citation stores its path as lint_path and the others as file. Failure is a
 * return value in both directions: an empty optional when writing, an error text when reading.
 */
#include "lsp/completion_resolve_data.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::lsp {

namespace {

std::optional<std::string> utf8_path(const std::filesystem::path& path) {
  std::string text = path.string();
  // JSON text has to be UTF-8, while a file name may hold arbitrary bytes on some platforms.
  // Checking here keeps such a path from reaching the serializer.
  if (!unicode::is_valid_utf8(text)) return std::nullopt;
  return text;
}

tl::expected<std::string, std::string> string_field(const Json& value, const char* name) {
  const auto found = value.find(name);
  // A missing field and one of the wrong type get different messages; a JSON null is present, so
  // it falls into the second case.
  if (found == value.end()) return tl::unexpected(std::string("missing field `") + name + "`");
  if (!found->is_string()) return tl::unexpected(std::string("field `") + name + "` is no string");
  return found->get<std::string>();
}

} // namespace

std::optional<Json> CompletionResolveData::to_value() const {
  struct Writer {
    std::optional<Json> operator()(const Citation& citation) const {
      const std::optional<std::string> path = utf8_path(citation.lint_path);
      if (!path) return std::nullopt; // path contains invalid UTF-8 characters
      return Json{{"kind", "Citation"}, {"lint_path", *path}, {"key", citation.key}};
    }
    std::optional<Json> operator()(const Command& command) const {
      const std::optional<std::string> path = utf8_path(command.file);
      if (!path) return std::nullopt;
      return Json{{"kind", "Command"}, {"name", command.name}, {"file", *path}};
    }
    std::optional<Json> operator()(const Environment& environment) const {
      const std::optional<std::string> path = utf8_path(environment.file);
      if (!path) return std::nullopt;
      return Json{{"kind", "Environment"}, {"name", environment.name}, {"file", *path}};
    }
  };
  // The visitor must accept each alternative, so a new one without an overload in Writer does not
  // compile. The reader below has no such check and must be extended by hand.
  return std::visit(Writer{}, value);
}

tl::expected<CompletionResolveData, std::string>
CompletionResolveData::deserialize(const Json& value) {
  if (!value.is_object()) return tl::unexpected(std::string("resolve data is no object"));
  const auto kind = string_field(value, "kind");
  if (!kind) return tl::unexpected(kind.error());
  if (*kind == "Citation") {
    auto path = string_field(value, "lint_path");
    if (!path) return tl::unexpected(path.error());
    auto key = string_field(value, "key");
    if (!key) return tl::unexpected(key.error());
    return CompletionResolveData{Citation{std::move(*path), std::move(*key)}};
  }
  if (*kind == "Command" || *kind == "Environment") {
    auto name = string_field(value, "name");
    if (!name) return tl::unexpected(name.error());
    auto file = string_field(value, "file");
    if (!file) return tl::unexpected(file.error());
    // Only two kinds can reach this point, so whatever is not Command is Environment.
    if (*kind == "Command")
      return CompletionResolveData{Command{std::move(*name), std::move(*file)}};
    return CompletionResolveData{Environment{std::move(*name), std::move(*file)}};
  }
  return tl::unexpected("unknown resolve data kind `" + *kind + "`");
}

} // namespace quorvel::lsp
