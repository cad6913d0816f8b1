/*
 * Takes one file through read, format, compare and rewrite. Each step that fails returns its
 * message at once, so the rewrite is reached only with a successfully formatted text that differs
 * from the one read. The stamp and text of the read are passed on to the rewrite, which can then
 * report that the file changed in between.
 */
#include "commands/write_back.hpp"

#include "commands/format_text.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"
#include "io/rewrite_file.hpp"

#include <fmt/format.h>

namespace quorvel::commands {

std::optional<std::string> write_back_file(const discovery::InputFile& file,
                                           const FormatSettings& settings,
                                           io::DirectorySync& directories,
                                           incremental::TreeAfterFormat after) {
  const std::string path = io::display_path(file.path);
  const io::ReadText read = io::read_text_file(file.path.native());
  if (!read.text) return fmt::format("quorvel: cannot read {}: {}\n", path, read.error);
  // Refused before any formatting is done, as the rewrite below needs the stamp.
  if (!read.stamp) return fmt::format("quorvel: cannot read {}: not a regular file\n", path);

  const TextFormatResult formatted =
      format_file_text(*read.text, file.path, file.kind, settings, after);
  if (!formatted) {
    // Unlike the other messages here, this one is passed on without the `quorvel: ` prefix and the
    // line feed.
    return format_failure_lines(
        fmt::format("cannot format {}: {}", path, text_format_error_message(formatted.error())),
        formatted.error(), path);
  }
  if (*formatted == *read.text) return std::nullopt;
  const io::RewriteOutcome outcome =
      io::rewrite_file(file.path, *read.stamp, *read.text, *formatted, directories);
  switch (outcome.kind) {
  case io::RewriteOutcome::Kind::Written:
    return std::nullopt;
  case io::RewriteOutcome::Kind::Changed:
    return fmt::format("quorvel: {} changed while it was being formatted; left as is\n", path);
  case io::RewriteOutcome::Kind::Failed:
    break;
  }
  return fmt::format("quorvel: cannot write {}: {}\n", path, outcome.error);
}

} // namespace quorvel::commands
