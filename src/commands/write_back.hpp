#pragma once

#include "commands/format_settings.hpp"
#include "discovery/inputs.hpp"
#include "incremental/format_latex.hpp"
#include "io/directory_sync.hpp"

#include <optional>
#include <string>

namespace quorvel::commands {

// Formats one file in place: reads it, formats it, and when the text changed replaces the
// file's content safely (`io::rewrite_file`: never half-written, owner, group, mode, links and
// attributes kept, an edit saved meanwhile never lost); the directories of renamed files join
// `directories`, to be synced once at the end. An unchanged file is not written. Gives
// nothing, or the message lines to print, each ended by a line feed: "quorvel: cannot
// read|format|write {path}: {error}" (a refusal for parse errors is followed by the first
// error's "{path}:{line}:{column}: {message}"), or "quorvel: {path} changed while it was being
// formatted; left as is".
// `after` as for `format_file_text`.
std::optional<std::string>
write_back_file(const discovery::InputFile& file, const FormatSettings& settings,
                io::DirectorySync& directories,
                incremental::TreeAfterFormat after = incremental::TreeAfterFormat::Freed);

} // namespace quorvel::commands
