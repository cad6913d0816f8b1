/*
 * Turns the data stored in a completion item back into a lookup and writes the text it finds into
 * the item. Control runs from completion_resolve, which handles cancellation, to
 * resolve_completion_item, which decodes the data and picks a resolver by variant. A resolver
 * returns nothing when its lookup fails, and the item is then left alone, so detail and
 * documentation are set together or not at all. Commands and environments share
 * signatures_for_file, while citations search the snapshot directly.
 */
#include "lsp/completion_resolve.hpp"

#include "lsp/citation_documentation.hpp"
#include "lsp/cited_entry.hpp"
#include "lsp/completion_resolve_data.hpp"
#include "lsp/documentation.hpp"
#include "lsp/signature_lookup.hpp"

#include <optional>
#include <string>

namespace quorvel::lsp {

namespace {

struct Resolved {
  std::string detail;
  std::string documentation; // Markdown
};

std::optional<Resolved> resolve_citation(const incremental::Snapshot& snapshot,
                                         const CompletionResolveData::Citation& citation) {
  const std::optional<CitedEntry> found =
      find_cited_entry(snapshot, citation.lint_path.string(), citation.key);
  if (!found) return std::nullopt;
  return Resolved{citation_detail(found->entry->entry_type, found->node),
                  citation_markdown(found->entry->entry_type, found->entry->key, found->node)};
}

std::optional<Resolved> resolve_command(const incremental::Snapshot& snapshot,
                                        const CompletionResolveData::Command& command) {
  const semantic::SignatureDb signatures = signatures_for_file(snapshot, command.file.string());
  const std::optional<CommandLookup> found = lookup_command(signatures, command.name);
  if (!found) return std::nullopt;
  // The name is stored without its backslash, so it is put back here: the name section gives a
  // detail that begins with \section, followed by the shapes of its arguments.
  return Resolved{"\\" + command.name + argument_shapes(found->signature->args.items()),
                  command_markdown(command.name, *found->signature, found->origin)};
}

std::optional<Resolved> resolve_environment(const incremental::Snapshot& snapshot,
                                            const CompletionResolveData::Environment& environment) {
  const semantic::SignatureDb signatures = signatures_for_file(snapshot, environment.file.string());
  const std::optional<EnvironmentLookup> found = lookup_environment(signatures, environment.name);
  if (!found) return std::nullopt;
  return Resolved{"\\begin{" + environment.name + "}" +
                      argument_shapes(found->signature->args.items()),
                  environment_markdown(environment.name, *found->signature, found->origin)};
}

} // namespace

semantic::SignatureDb signatures_for_file(const incremental::Snapshot& snapshot,
                                          std::string_view path) {
  // The text lookup is the test for a known file, so scope_signatures is asked only about paths
  // the snapshot holds.
  if (!snapshot.text(path)) return {};
  return snapshot.scope_signatures(path);
}

Json resolve_completion_item(const incremental::Snapshot& snapshot, Json item) {
  if (!item.is_object()) return item;
  const auto data_member = item.find("data");
  if (data_member == item.end()) return item;
  const auto data = CompletionResolveData::deserialize(*data_member);
  // Data that does not decode counts as nothing to resolve: the error text is dropped and the
  // client gets its item back instead of a failed request.
  if (!data) return item;

  std::optional<Resolved> resolved;
  // A variant added to CompletionResolveData needs a branch here too. Without one, resolved stays
  // empty and the item comes back unchanged, with no compile error.
  if (const auto* citation = std::get_if<CompletionResolveData::Citation>(&data->value)) {
    resolved = resolve_citation(snapshot, *citation);
  } else if (const auto* command = std::get_if<CompletionResolveData::Command>(&data->value)) {
    resolved = resolve_command(snapshot, *command);
  } else if (const auto* environment =
                 std::get_if<CompletionResolveData::Environment>(&data->value)) {
    resolved = resolve_environment(snapshot, *environment);
  }
  if (!resolved) return item;
  item["detail"] = std::move(resolved->detail);
  item["documentation"] = Json{{"kind", "markdown"}, {"value", std::move(resolved->documentation)}};
  return item;
}

Json completion_resolve(const incremental::Snapshot& snapshot, const Json& item) {
  try {
    // The call works on its own copy, so a cancellation thrown halfway still leaves the untouched
    // original to return.
    return resolve_completion_item(snapshot, item);
  } catch (const incremental::Cancelled&) {
    return item; // answered as it came: resolving again later fills it in
  }
}

} // namespace quorvel::lsp
