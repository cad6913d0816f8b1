#pragma once

#include "linter/finding.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Findings of either linter as the text the lint command prints.
namespace quorvel::linter::render {

enum class OutputFormat : std::uint8_t { Pretty = 0, Concise = 1, Json = 2 };

// The text of a file by its path, or nothing when it is not at hand. The text must stay valid
// for the rest of the render call.
using SourceLookup = std::function<std::optional<std::string_view>(std::string_view path)>;

// The whole report of the findings in the given order:
// - pretty: per finding, an annotated snippet of its source with one line of context on each
//   side, its related locations as further annotations;
// - concise: one "path:line:column: severity [rule] message" line per finding;
// - json: a JSON array (see `to_json`).
// The two human formats group the findings by path (in path order, component by component),
// keep the given order within a file, fall back to "path: severity [rule] message" for a file
// whose text the lookup does not give, and escape control characters taken from documents.
// Colour applies only to pretty.
std::string render(const std::vector<Finding>& findings, OutputFormat format, bool colour,
                   const SourceLookup& lookup);

// The findings as a JSON array pretty-printed with two-space indents, "[]" for none, without a
// final line feed. Bytes of a path or text that are not UTF-8 are written as U+FFFD.
std::string to_json(const std::vector<Finding>& findings);

} // namespace quorvel::linter::render
