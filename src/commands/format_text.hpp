#pragma once

#include "bibtex/format_error.hpp"
#include "commands/format_settings.hpp"
#include "discovery/file_kind.hpp"
#include "discovery/inputs.hpp"
#include "incremental/format_latex.hpp"
#include "latex/format_error.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

namespace quorvel::commands {

// Why one text could not be formatted: the LaTeX formatter's error or the BibTeX one.
using TextFormatError = std::variant<formatter::core::FormatError, bib::formatter::BibFormatError>;

// The error's text, without path or prefix.
std::string text_format_error_message(const TextFormatError& error);

// For a refusal because of parse errors, where the first error is and what it says, as
// "{path}:{line}:{column}: {message}", printed as a line of its own after the refusal;
// nothing for other errors.
std::optional<std::string> first_parse_error(const formatter::core::FormatError& error,
                                             std::string_view path);
std::optional<std::string> first_parse_error(const TextFormatError& error, std::string_view path);

// The message lines of a failed format, each with the "quorvel: " prefix and a line feed: the
// refusal (`headline`, already holding the path where there is one), then the first parse
// error's place when there is one.
std::string format_failure_lines(std::string_view headline, const TextFormatError& error,
                                 std::string_view path);

using TextFormatResult = tl::expected<std::string, TextFormatError>;

// The wrap mode of a file kind when neither the command line nor the configuration sets one:
// LaTeX documents are reflowed; packages, classes, documented sources and installers are
// code-heavy and keep their lines.
formatter::WrapMode default_wrap(discovery::FileKind kind);

// The run's layout with the wrap mode resolved for a file kind.
formatter::LayoutOptions layout_for(const FormatSettings& settings, discovery::FileKind kind);

// Formats the text of a file: BibTeX for `.bib`, else LaTeX with the kind's parse flags and
// the definitions of the documents it includes (found from the file's directory). `after`:
// whether the LaTeX tree is freed or left to the process's end (the only file of a run).
TextFormatResult
format_file_text(std::string_view text, const std::filesystem::path& path, discovery::FileKind kind,
                 const FormatSettings& settings,
                 incremental::TreeAfterFormat after = incremental::TreeAfterFormat::Freed);

// What becomes of the LaTeX trees of a `format` run over `files`: the only file's tree is left
// to the end of the process, which follows its output; with more files each is freed.
incremental::TreeAfterFormat tree_after_format(std::span<const discovery::InputFile> files);

// Formats a text read from standard input, whose kind comes from `--stdin-filepath`; nothing
// is read from disk for it.
TextFormatResult format_stdin_text(std::string_view text, discovery::FileKind kind,
                                   const FormatSettings& settings);

} // namespace quorvel::commands
