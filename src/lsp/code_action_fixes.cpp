/*
 * Turns the fixes carried by lint findings into LSP quick-fix actions. `fix_actions` hands each
 * finding to `fix_action`, which filters by range, converts the byte offsets of every edit into
 * positions and groups the edits by file URI. Edits without a path belong to the current document;
 * the others need that file's text to convert their offsets. The finding itself is then attached
 * as the diagnostic.
 */
#include "lsp/code_action_fixes.hpp"

#include "lsp/diagnostic_conversion.hpp"
#include "lsp/protocol.hpp"

#include <map>
#include <memory>

namespace quorvel::lsp::code_action {

namespace {

// Another file that a fix edits, with a line index of its text, fetched once per action.
struct OtherFile {
  std::string uri;
  std::string text;
  // Null until the entry rests in the map, since the mapper must be built on the text at its final
  // address.
  std::unique_ptr<text::PositionMapper> mapper;
};

TextEdit text_edit(const linter::FixEdit& edit, const text::PositionMapper& mapper) {
  return TextEdit{Range{mapper.position_of(edit.start), mapper.position_of(edit.end)},
                  edit.content};
}

} // namespace

std::optional<Json> fix_action(linter::Finding finding, std::size_t start, std::size_t end,
                               const Document& document, const FileLookup& lookup,
                               text::PositionEncoding encoding) {
  if (!finding.fix) return std::nullopt;
  // Both ends count as touching: a finding at 10 to 14 is offered for a request starting at 14,
  // but not for one starting at 15.
  if (finding.end < start || finding.start > end) return std::nullopt;
  const linter::Fix fix = std::move(*finding.fix);

  std::map<std::string, OtherFile, std::less<>> others;
  Json changes = Json::object();
  for (const linter::FixEdit& edit : fix.edits) {
    if (!edit.path) {
      // The first edit for a URI creates its array, as `push_back` turns a null JSON value into
      // one.
      changes[document.uri].push_back(Json(text_edit(edit, document.mapper)));
      continue;
    }
    auto found = others.find(*edit.path);
    if (found == others.end()) {
      std::optional<RegisteredText> registered = lookup(*edit.path);
      // Abandons the whole action, because applying only the edits of known files would leave the
      // fix half done.
      if (!registered) return std::nullopt;
      OtherFile other{std::move(registered->uri), std::move(registered->text), nullptr};
      found = others.emplace(*edit.path, std::move(other)).first;
      // The mapper views the text where it now rests: map nodes do not move.
      found->second.mapper = std::make_unique<text::PositionMapper>(found->second.text, encoding);
    }
    changes[found->second.uri].push_back(Json(text_edit(edit, *found->second.mapper)));
  }

  // Comes last because it consumes the finding, whose range was needed above; the fix was moved
  // out beforehand.
  const Diagnostic diagnostic =
      finding_to_diagnostic(document.mapper, std::move(finding), document.latex, document.path);
  return Json{{"title", fix.description},
              {"kind", "quickfix"},
              {"diagnostics", Json::array({diagnostic})},
              {"edit", Json{{"changes", std::move(changes)}}},
              {"isPreferred", fix.applicability == linter::Applicability::Safe}};
}

std::vector<Json> fix_actions(std::vector<linter::Finding> findings, std::size_t start,
                              std::size_t end, const Document& document, const FileLookup& lookup,
                              text::PositionEncoding encoding) {
  std::vector<Json> actions;
  for (linter::Finding& finding : findings) {
    // Each finding is moved from and not used again; those without an action leave no gap in the
    // list.
    if (auto action = fix_action(std::move(finding), start, end, document, lookup, encoding)) {
      actions.push_back(std::move(*action));
    }
  }
  return actions;
}

} // namespace quorvel::lsp::code_action
