#include "commands/write_back.hpp"

#include "commands/format_text.hpp"
#include "io/atomic_write.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"

#include <fmt/format.h>

namespace quorvel::commands {

std::optional<std::string> write_back_file(const discovery::InputFile& file,
                                           const FormatSettings& settings) {
  const std::string path = io::display_path(file.path);
  const io::ReadText read = io::read_text_file(file.path.native());
  if (!read.text) return fmt::format("quorvel: cannot read {}: {}", path, read.error);

  const TextFormatResult formatted = format_file_text(*read.text, file.path, file.kind, settings);
  if (!formatted) {
    return fmt::format("quorvel: cannot format {}: {}", path,
                       text_format_error_message(formatted.error()));
  }
  if (*formatted == *read.text) return std::nullopt;
  if (auto error = io::write_atomically(file.path, *formatted)) {
    return fmt::format("quorvel: cannot write {}: {}", path, *error);
  }
  return std::nullopt;
}

} // namespace quorvel::commands
