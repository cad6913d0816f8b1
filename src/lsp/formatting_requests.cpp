#include "lsp/formatting_requests.hpp"

#include "bibtex/format.hpp"
#include "commands/parse_source.hpp"
#include "incremental/format_latex.hpp"
#include "incremental/parse_latex.hpp"
#include "latex/core.hpp"
#include "lsp/position_params.hpp"
#include "lsp/protocol.hpp"
#include "lsp/range_formatting.hpp"
#include "lsp/surroundings.hpp"

#include <algorithm>
#include <functional>
#include <limits>

namespace quorvel::lsp {

namespace {

using FormattedText = std::optional<std::string>;

// The database's text of the document when it is the open text byte for byte.
bool database_has_open_text(const incremental::Snapshot& snapshot, const std::string& path,
                            const TextBuffer& buffer) {
  const incremental::SharedText text = snapshot.text(path);
  return text && *text == buffer.text();
}

// A LaTeX tree of the open text with the signatures to format it with; `own` the definitions
// of the tree itself when they are known (else the formatter scans for them).
struct TreeToFormat {
  tree::SyntaxNode root;
  semantic::SignatureDb signatures;
  std::shared_ptr<const incremental::LatexFacts> facts; // keeps `own` alive
  const semantic::SignatureDb* own = nullptr;
};

enum class DatabaseTree : std::uint8_t { NotHeld, ParseErrors, Ready };

// The database's tree of the open text with the signatures in its scope. What the packages in
// scope and the documents that include this one declare may change how the text reads (the
// body of a verbatim environment they define is no prose): then the text is read again with
// them, as `format` reads a file. `NotHeld` when the database's text is not the open one.
DatabaseTree database_tree(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                           std::optional<TreeToFormat>& out) {
  const std::string path = request.path.string();
  if (!database_has_open_text(snapshot, path, *request.buffer)) return DatabaseTree::NotHeld;
  std::shared_ptr<const incremental::LatexFacts> facts = snapshot.latex(path);
  if (!facts) return DatabaseTree::NotHeld;
  Surroundings around = read_with_surroundings(snapshot, *facts);
  if (around.reparsed) {
    if (!around.reparsed->output.errors.empty()) return DatabaseTree::ParseErrors;
    out = TreeToFormat{around.reparsed->output.syntax(), std::move(around.scope), nullptr, nullptr};
    return DatabaseTree::Ready;
  }
  if (!facts->output.errors.empty()) return DatabaseTree::ParseErrors;
  const semantic::SignatureDb* own = &facts->signatures;
  out = TreeToFormat{facts->root(), std::move(around.scope), std::move(facts), own};
  return DatabaseTree::Ready;
}

// Whole-document formatting from the database's parse; none when the database's text is not
// the open one, or is one that the formatter must read with a final line break added (as
// `format` does), which the stored parse was made without.
std::optional<FormattedText> format_in_database(const incremental::Snapshot& snapshot,
                                                const DocumentRequest& request,
                                                const formatter::LayoutOptions& layout,
                                                const FormatOptions& options) {
  if (request.kind == discovery::FileKind::Bib) {
    const std::string path = request.path.string();
    if (!database_has_open_text(snapshot, path, *request.buffer)) return std::nullopt;
    const std::shared_ptr<const incremental::BibFacts> facts = snapshot.bib(path);
    if (!facts) return std::nullopt;
    if (!facts->parse.errors.empty()) return FormattedText{};
    auto formatted = bib::formatter::format_root(facts->root(), layout);
    return formatted ? FormattedText{std::move(*formatted)} : FormattedText{};
  }
  if (formatter::core::lacks_final_line_break(request.buffer->text())) return std::nullopt;
  std::optional<TreeToFormat> tree;
  switch (database_tree(snapshot, request, tree)) {
  case DatabaseTree::NotHeld:
    return std::nullopt;
  case DatabaseTree::ParseErrors:
    return FormattedText{};
  case DatabaseTree::Ready:
    break;
  }
  auto formatted = formatter::core::format(tree->root, layout, tree->signatures, options.prose,
                                           discovery::is_dtx(request.kind), tree->own);
  return formatted ? FormattedText{std::move(*formatted)} : FormattedText{};
}

FormattedText format_open_text(const incremental::Snapshot& snapshot,
                               const DocumentRequest& request,
                               const formatter::LayoutOptions& layout,
                               const FormatOptions& options) {
  const std::string& text = request.buffer->text();
  if (request.kind == discovery::FileKind::Bib) {
    auto formatted = bib::formatter::format(text, layout);
    return formatted ? FormattedText{std::move(*formatted)} : FormattedText{};
  }
  auto formatted = incremental::format_latex_for_lsp(
      text, layout, commands::parse_flags(request.kind), options.prose, snapshot.declarations());
  return formatted ? FormattedText{std::move(*formatted)} : FormattedText{};
}

// The database's tree when its text is the open one, else a parse of the open text with the
// configured declarations alone; none when the parse has errors.
std::optional<TreeToFormat> latex_tree(const incremental::Snapshot& snapshot,
                                       const DocumentRequest& request) {
  std::optional<TreeToFormat> tree;
  switch (database_tree(snapshot, request, tree)) {
  case DatabaseTree::Ready:
    return tree;
  case DatabaseTree::ParseErrors:
    return std::nullopt;
  case DatabaseTree::NotHeld:
    break;
  }
  const declarations::ResolvedDeclarations& declarations = snapshot.declarations();
  incremental::ParsedLatex parsed = incremental::parse_latex(
      request.buffer->text(), commands::parse_flags(request.kind), declarations);
  if (!parsed.output.errors.empty()) return std::nullopt;
  return TreeToFormat{parsed.output.syntax(), formatter::core::empty_declarations(declarations),
                      nullptr, nullptr};
}

std::uint32_t clamped(std::size_t offset) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(offset, std::numeric_limits<std::uint32_t>::max()));
}

Json edits_json(const std::optional<std::vector<TextEdit>>& edits) {
  if (!edits) return nullptr;
  return Json(*edits);
}

// Range formatting of the bytes [start, end); `applies` decides on the tree whether to format
// at all (else the answer is []).
Json format_part(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                 const FormatOptions& options, std::uint32_t start, std::uint32_t end,
                 const std::function<bool(const tree::SyntaxNode&)>& applies) {
  if (request.kind == discovery::FileKind::Bib) return nullptr;
  const std::optional<TreeToFormat> tree = latex_tree(snapshot, request);
  if (!tree) return nullptr;
  if (!applies(tree->root)) return Json::array();
  return edits_json(format_range_edits(
      tree->root, request.buffer->text(), start, end, layout_for_kind(options, request.kind),
      tree->signatures, options.prose, discovery::is_dtx(request.kind), request.buffer->mapper()));
}

} // namespace

Json formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                const FormatOptions& options) {
  const formatter::LayoutOptions layout = layout_for_kind(options, request.kind);
  std::optional<FormattedText> in_database = format_in_database(snapshot, request, layout, options);
  const FormattedText formatted =
      in_database ? std::move(*in_database) : format_open_text(snapshot, request, layout, options);
  const TextBuffer& buffer = *request.buffer;
  if (!formatted || *formatted == buffer.text()) return nullptr;
  const TextEdit edit{Range{{0, 0}, buffer.position_of(buffer.text().size())}, *formatted};
  return Json::array({edit});
}

Json range_formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const FormatOptions& options, const Json& params) {
  const Range range = range_from_json(params.is_object() ? params.value("range", Json()) : Json());
  std::size_t start = request.buffer->offset_of(range.start);
  std::size_t end = request.buffer->offset_of(range.end);
  if (end < start) std::swap(start, end);
  return format_part(snapshot, request, options, clamped(start), clamped(end),
                     [](const tree::SyntaxNode&) { return true; });
}

Json on_type_formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                        const FormatOptions& options, const Json& params) {
  const text::Position position =
      position_from_json(params.is_object() ? params.value("position", Json()) : Json());
  const std::uint32_t offset = clamped(request.buffer->offset_of(position));
  const std::string& text = request.buffer->text();
  return format_part(snapshot, request, options, offset, offset, [&](const tree::SyntaxNode& root) {
    return on_type_applies(root, text, offset);
  });
}

} // namespace quorvel::lsp
