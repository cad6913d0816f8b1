#pragma once

#include "declarations/resolved.hpp"
#include "latex/prose_options.hpp"
#include "layout/options.hpp"

#include <optional>

namespace quorvel::commands {

// What every formatting call of a `format` run shares, prepared once by the set-up steps.
struct FormatSettings {
  // Widths, math wrap, line ending and item indent already resolved; the wrap mode is not.
  formatter::LayoutOptions layout;
  // The wrap mode from the command line or the configuration; none leaves it to the file kind.
  std::optional<formatter::WrapMode> wrap;
  formatter::core::ProseOptions prose;
  declarations::ResolvedDeclarations declarations;
};

} // namespace quorvel::commands
