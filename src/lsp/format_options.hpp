#pragma once

#include "config/config.hpp"
#include "discovery/file_kind.hpp"
#include "latex/prose_options.hpp"
#include "layout/options.hpp"
#include "lsp/messages.hpp"

#include <optional>

namespace quorvel::lsp {

// What a formatting job formats with: the document configuration's layout (line width,
// indent width, modes) and prose settings. `wrap` is the configured wrap mode; without one the
// file kind chooses, as `format` does.
struct FormatOptions {
  formatter::LayoutOptions layout;
  std::optional<formatter::WrapMode> wrap;
  formatter::core::ProseOptions prose;

  friend bool operator==(const FormatOptions&, const FormatOptions&) = default;
};

// The options of a document's configuration: its `format` table's widths, modes, wrap mode,
// language and no-break abbreviations.
FormatOptions configured_format_options(const config::FormatConfig& format);

// The layout for a file of the kind, its wrap mode resolved.
formatter::LayoutOptions layout_for_kind(const FormatOptions& options, discovery::FileKind kind);

// The configuration's options for one request: the request's `options.tabSize` becomes the
// indent width unless it is 0 or missing, or the configuration fixes the indent width; a tab
// size above the largest width the configuration accepts counts as 0.
FormatOptions request_format_options(FormatOptions configured, bool indent_fixed,
                                     const Json& params);

} // namespace quorvel::lsp
