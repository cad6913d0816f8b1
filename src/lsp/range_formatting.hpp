#pragma once

#include "latex/prose_options.hpp"
#include "layout/options.hpp"
#include "lsp/protocol.hpp"
#include "semantic/signature.hpp"
#include "text/position.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Formatting part of a LaTeX document: the top-level nodes that a range touches are formatted
// and the result is given as small line edits, so that the rest of the text stays as it is.
namespace quorvel::lsp {

// The stretch of the document that formatting the byte range [start, end) rewrites: the
// smallest range over the root's child nodes that meet it (for an empty range: that hold it,
// ends included); the nodes of the paragraph that joins the preamble to the `document`
// environment count as the root's. Inside the `document` environment, between its `\begin` and
// `\end`, only the environment's children that meet the range count. None when no node meets
// it.
std::optional<tree::TextRange> format_cover(const tree::SyntaxNode& root, std::uint32_t start,
                                            std::uint32_t end);

// The edits that format the nodes the range touches (`text` is the tree's text, `mapper` its
// position mapper): [] when formatting changes nothing, none when no node is touched or the
// formatter refuses.
std::optional<std::vector<TextEdit>>
format_range_edits(const tree::SyntaxNode& root, std::string_view text, std::uint32_t start,
                   std::uint32_t end, const formatter::LayoutOptions& layout,
                   const semantic::SignatureDb& signatures,
                   const formatter::core::ProseOptions& prose, bool documented_source,
                   const text::PositionMapper& mapper);

// Whether typing at `offset` should reformat: the token ending there is a "}" that closes a
// group (or an `\end{...}` name) spanning several lines; a `\begin{...}` name never counts.
bool on_type_applies(const tree::SyntaxNode& root, std::string_view text, std::uint32_t offset);

} // namespace quorvel::lsp
