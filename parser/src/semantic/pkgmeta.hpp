#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a package, class or file source says about itself: `\ProvidesPackage`, `\ProvidesClass`,
// `\ProvidesFile` (and their expl3 forms), `\NeedsTeXFormat` and `\DeclareOption`. Each reader
// takes one COMMAND node and gives a record, or nothing for an unexpected shape. Every range is
// the one of the command's control word, so that a finding placed there underlines the command.
// Texts are read as TeX reads them: comments, with the line breaks that end them, are not part
// of a name or a release text (`\ProvidesPackage{%` NEWLINE `scrbase}` provides `scrbase`).
namespace quorvel::semantic::pkgmeta {

using tree::CompactString;
using tree::TextRange;

enum class ProvidesKind : std::uint8_t { Package = 0, Class = 1, File = 2 };

// Texts taken from a document are kept as written but cut to this many bytes (at a character
// boundary), so that a huge release text is not copied into every answer that carries it.
inline constexpr std::size_t kMaxText = 512;

struct PackageInfo {
  CompactString name;                       // first brace group, trimmed (possibly empty)
  std::optional<CompactString> description; // the whole release text, or the expl3 fourth group
  std::optional<CompactString> date;
  std::optional<CompactString> version;
  TextRange range;
  ProvidesKind kind = ProvidesKind::Package;

  friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

struct FormatRequirement {
  CompactString format;                 // `LaTeX2e`
  std::optional<CompactString> release; // the optional argument, trimmed; absent when blank
  TextRange range;

  friend bool operator==(const FormatRequirement&, const FormatRequirement&) = default;
};

struct DeclaredOption {
  // Absent for `\DeclareOption*` and when the first group is missing or not plain text.
  std::optional<CompactString> name;
  TextRange range;

  friend bool operator==(const DeclaredOption&, const DeclaredOption&) = default;
};

std::optional<PackageInfo> read_provides(const tree::SyntaxNode& command);
std::optional<FormatRequirement> read_needs_format(const tree::SyntaxNode& command);
std::optional<DeclaredOption> read_declare_option(const tree::SyntaxNode& command);

// The text of the command's optional argument without its brackets (white space and comments
// included): its OPTIONAL child, or the bracket group that follows it (see optional_argument);
// nothing when there is none or it holds a node.
std::optional<std::string> optional_text(const tree::SyntaxNode& command);

// `2024/01/02`: three non-empty parts of ASCII digits separated by `/`.
bool is_date(std::string_view word);

// The text trimmed of Unicode white space and cut to kMaxText; nothing when absent or blank.
std::optional<CompactString> trimmed_nonempty(const std::optional<std::string_view>& text);

// The text cut to at most kMaxText bytes, never inside a UTF-8 sequence.
std::string_view bounded(std::string_view text);

} // namespace quorvel::semantic::pkgmeta
