/*
 * Renames the LaTeX environment around a cursor by editing the names in its `\begin` and `\end`.
 * `change_environment` converts the position to a byte offset, `environment_at_cursor` chooses a
 * tree that matches the open text, and `environment_at` collects the name ranges from it. Those
 * ranges become text edits in one workspace edit. A `.bib` file, a cancelled snapshot read and a
 * missing environment are answered with the same error.
 */
#include "lsp/change_environment.hpp"

#include "document/parse_document.hpp"
#include "lsp/cursor_tokens.hpp"
#include "lsp/edit_map.hpp"
#include "syntax/latex/nodes.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

constexpr std::string_view kNoEnvironment = "no environment around the cursor";

} // namespace

std::optional<EnclosingEnvironment> environment_at(const tree::SyntaxNode& root,
                                                   std::size_t offset) {
  std::optional<tree::SyntaxNode> environment;
  // The offset may touch more than one token; the first that has an environment above it decides.
  for (const auto& token : tokens_at(root, offset))
    if ((environment = enclosing_node(token, syntax::SyntaxKind::ENVIRONMENT))) break;
  if (!environment) return std::nullopt;

  const auto begin = syntax::Environment::begin(*environment);
  if (!begin) return std::nullopt;
  auto name = syntax::Begin::name(*begin);
  if (!name) return std::nullopt;

  EnclosingEnvironment result{std::move(*name), {}};
  // Looks at direct children only, so the `\begin` and `\end` of a nested environment keep their
  // names.
  for (const auto& child : environment->children()) {
    const auto kind = child.raw_kind();
    if (kind != syntax::to_raw(syntax::SyntaxKind::BEGIN) &&
        kind != syntax::to_raw(syntax::SyntaxKind::END))
      continue;
    const auto range = syntax::End::name_range(child);
    // One missing name gives up the whole result, since a partial rename would leave the pair
    // mismatched.
    if (!range) return std::nullopt;
    result.name_ranges.push_back(*range);
  }
  if (result.name_ranges.empty()) return std::nullopt;
  return result;
}

std::optional<EnclosingEnvironment> environment_at_cursor(const incremental::Snapshot& snapshot,
                                                          std::string_view path,
                                                          const incremental::SharedText& text,
                                                          std::size_t offset) {
  const auto stored = snapshot.text(path);
  // The pointer comparison spares comparing the contents when both share one text. Equality
  // matters because the offset counts bytes of the open text and would land elsewhere in a tree of
  // different text.
  if (stored && (stored == text || *stored == *text))
    if (const auto facts = snapshot.latex(path)) return environment_at(facts->root(), offset);
  const auto parsed = document::parse_document(*text);
  return environment_at(parsed.syntax(), offset);
}

ChangeEnvironmentOutcome change_environment(const incremental::Snapshot& snapshot,
                                            const DocumentRequest& request,
                                            const text::Position& position,
                                            const std::string& new_name) {
  const CommandError failure{error_code::kRequestFailed, std::string(kNoEnvironment)};
  if (discovery::file_kind_from_path_opt(request.path) == discovery::FileKind::Bib) return failure;
  try {
    const auto& buffer = *request.buffer;
    const auto offset = buffer.offset_of(position);
    const auto environment =
        environment_at_cursor(snapshot, request.path.string(), buffer.shared(), offset);
    if (!environment) return failure;
    EditMap edits;
    // The ranges refer to the unedited text, as LSP edits do, so a longer new name in `\begin`
    // does not shift the edit for `\end`.
    for (const auto range : environment->name_ranges)
      push_edit(edits, request.uri, buffer.mapper(), range.start(), range.end(), new_name);
    return ApplyEdit{
        Json{{"label", fmt::format("change environment: {} -> {}", environment->name, new_name)},
             {"edit", Json{{"changes", changes_json(edits)}}}}};
  } catch (const incremental::Cancelled&) {
    return failure;
  }
}

} // namespace quorvel::lsp
