/*
 * Chooses between the snapshot's parse and a fresh parse of the editor's buffer by comparing their
 * texts first.
 */
#include "lsp/open_document_tree.hpp"

#include "bib/parse.hpp"
#include "document/parse_document.hpp"

namespace quorvel::lsp {

bool same_text(const incremental::SharedText& stored, const TextBuffer& open) {
  if (!stored) return false;
  // Comparing the pointers first spares the byte comparison when both sides share one string.
  return stored == open.shared() || *stored == open.text();
}

tree::SyntaxNode plain_latex_tree(const incremental::Snapshot& snapshot,
                                  const DocumentRequest& request) {
  const std::string path = request.path.string();
  // Equal text is not enough: when the snapshot gives no facts for the path, the buffer is parsed
  // as well.
  if (same_text(snapshot.text(path), *request.buffer))
    if (const auto facts = snapshot.latex(path)) return facts->root();
  return document::parse_document(request.buffer->text()).syntax();
}

tree::SyntaxNode bib_tree(const incremental::Snapshot& snapshot, const DocumentRequest& request) {
  const std::string path = request.path.string();
  if (same_text(snapshot.text(path), *request.buffer))
    if (const auto facts = snapshot.bib(path)) return facts->root();
  return bib::parse(request.buffer->text()).syntax();
}

} // namespace quorvel::lsp
