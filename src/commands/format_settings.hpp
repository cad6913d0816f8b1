#pragma once

#include "declarations/resolved.hpp"
#include "latex/prose_options.hpp"
#include "layout/options.hpp"
#include "project/includer_scan.hpp"

#include <memory>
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
  // The documents that include the run's chapters, found once for all of them.
  std::shared_ptr<project::includer_scan::IncluderIndex> includers =
      std::make_shared<project::includer_scan::IncluderIndex>();
};

} // namespace quorvel::commands
