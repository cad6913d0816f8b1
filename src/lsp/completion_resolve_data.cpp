#include "lsp/completion_resolve_data.hpp"

#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

std::optional<Json> object_of(std::string_view kind, std::string_view first_key,
                              const std::string& first, std::string_view second_key,
                              const std::string& second) {
  if (!unicode::is_valid_utf8(first) || !unicode::is_valid_utf8(second)) return std::nullopt;
  Json value = Json::object();
  value["kind"] = kind;
  value[std::string(first_key)] = first;
  value[std::string(second_key)] = second;
  return value;
}

tl::expected<std::string, std::string> string_member(const Json& value, const char* key) {
  const auto found = value.find(key);
  if (found == value.end()) return tl::unexpected(fmt::format("missing field `{}`", key));
  if (!found->is_string()) return tl::unexpected(fmt::format("field `{}` is not a string", key));
  return found->get<std::string>();
}

} // namespace

std::optional<Json> CompletionResolveData::to_value() const {
  if (const auto* citation = std::get_if<CitationResolve>(&target))
    return object_of("Citation", "lint_path", citation->lint_path, "key", citation->key);
  if (const auto* command = std::get_if<CommandResolve>(&target))
    return object_of("Command", "name", command->name, "file", command->file);
  const auto& environment = std::get<EnvironmentResolve>(target);
  return object_of("Environment", "name", environment.name, "file", environment.file);
}

tl::expected<CompletionResolveData, std::string>
CompletionResolveData::deserialize(const Json& value) {
  if (!value.is_object()) return tl::unexpected(std::string("resolve data is not an object"));
  const auto kind = string_member(value, "kind");
  if (!kind) return tl::unexpected(kind.error());
  const bool citation = *kind == "Citation";
  if (!citation && *kind != "Command" && *kind != "Environment")
    return tl::unexpected(fmt::format("unknown variant `{}`", *kind));
  const auto first = string_member(value, citation ? "lint_path" : "name");
  if (!first) return tl::unexpected(first.error());
  const auto second = string_member(value, citation ? "key" : "file");
  if (!second) return tl::unexpected(second.error());
  if (citation) return CompletionResolveData{CitationResolve{*first, *second}};
  if (*kind == "Command") return CompletionResolveData{CommandResolve{*first, *second}};
  return CompletionResolveData{EnvironmentResolve{*first, *second}};
}

} // namespace quorvel::lsp
