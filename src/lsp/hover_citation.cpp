// Hover over a citation key: the entry that the visible bibliographies hold for it.
#include "lsp/citation_documentation.hpp"
#include "lsp/cited_entry.hpp"
#include "lsp/hover_targets.hpp"

namespace quorvel::lsp::hover_targets {

Decision citation(const HoverDocument& document, tree::TextSize offset) {
  // A command citing several keys gives one citation per key, all with the command's range:
  // the key under the cursor picks its own, and only elsewhere in the command (an optional
  // argument, say) does the first of them stand for the command.
  const semantic::CitationUse* cited = nullptr;
  for (const semantic::CitationUse& use : document.model.citations) {
    if (use.key_range.contains_inclusive(offset)) {
      cited = &use;
      break;
    }
  }
  if (cited == nullptr) {
    for (const semantic::CitationUse& use : document.model.citations) {
      if (use.range.contains_inclusive(offset)) {
        cited = &use;
        break;
      }
    }
  }
  if (cited == nullptr || cited->key.empty()) return Decision::pass();

  const std::optional<CitedEntry> found =
      find_cited_entry(document.snapshot, document.path, cited->key);
  if (!found) return Decision::answer(std::nullopt);
  return Decision::answer(HoverText{
      citation_markdown(found->entry->entry_type, found->entry->key, found->node), cited->range});
}

} // namespace quorvel::lsp::hover_targets
