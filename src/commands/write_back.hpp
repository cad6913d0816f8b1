#pragma once

#include "commands/format_settings.hpp"
#include "discovery/inputs.hpp"

#include <optional>
#include <string>

namespace quorvel::commands {

// Formats one file in place: reads it, formats it, and when the text changed replaces the
// file's content safely (the new text goes to a temporary file beside it, which is renamed
// over it, keeping its permission bits), so a failure never leaves a truncated file. An
// unchanged file is not written. Gives nothing, or the one message line to print (without
// its line feed): "quorvel: cannot read|format|write {path}: {error}".
std::optional<std::string> write_back_file(const discovery::InputFile& file,
                                           const FormatSettings& settings);

} // namespace quorvel::commands
