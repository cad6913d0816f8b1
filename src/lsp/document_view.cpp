/*
 * Gives a request the tree and semantic model of a LaTeX text, reusing the snapshot's parse when
 * the stored text matches the open one and parsing on the spot otherwise. Nothing parsed here is
 * stored back by this code.
 */
#include "lsp/document_view.hpp"

#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"

namespace quorvel::lsp {

OpenParse parse_open_text(const incremental::Snapshot& snapshot, std::string_view path,
                          std::string_view text) {
  const auto kind = discovery::file_kind_from_path_opt(std::filesystem::path(path));
  const parser::ParseFlags flags{.at_letter = discovery::at_letter(kind),
                                 .dtx = discovery::is_dtx(kind)};
  const auto& declarations = snapshot.declarations();
  auto parsed = incremental::parse_latex(text, flags, declarations);
  auto root = parsed.output.syntax();
  auto model = std::make_shared<const semantic::SemanticModel>(
      semantic::SemanticModel::build(root, declarations));
  return OpenParse{std::move(root), std::move(model)};
}

DocumentView document_view(const incremental::Snapshot& snapshot, std::string_view path,
                           const incremental::SharedText& text) {
  const auto stored = snapshot.text(path);
  // Comparing pointers first spares a comparison of whole texts when both share one buffer.
  if (stored && (stored == text || *stored == *text)) {
    if (auto facts = snapshot.latex(path)) {
      // This shared pointer points at the model but shares ownership of the facts, which keeps the
      // model alive after `facts` is gone.
      std::shared_ptr<const semantic::SemanticModel> model(facts, &facts->model);
      return DocumentView{facts->path, facts->root(), std::move(model)};
    }
  }
  auto parsed = parse_open_text(snapshot, path, *text);
  return DocumentView{std::string(path), std::move(parsed.root), std::move(parsed.model)};
}

} // namespace quorvel::lsp
