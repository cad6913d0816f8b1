#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvel::discovery {

// The kind of an input file, from its name; decides the language and the parse flags.
enum class FileKind : std::uint8_t {
  Tex = 0,
  CodeTex = 1, // a `.tex` file whose name ends in `.code.tex`
  Sty = 2,
  Cls = 3,
  Dtx = 4,
  Ins = 5,
  Bib = 6,
};

// The kind of a file name (extension compared without regard to ASCII case); nothing for a
// file that is not processed.
std::optional<FileKind> file_kind_from_name(std::string_view file_name);

// The kind of a path's file name; nothing for a file that is not processed.
std::optional<FileKind> file_kind_from_path(const std::filesystem::path& path);

// The kind of a path's file name, with `Tex` for a name of no known kind: the kind of a buffer
// named by `--stdin-filepath` and of the file that `parse` reads.
FileKind file_kind_from_path_opt(const std::filesystem::path& path);

// `@` is a letter from the start of the text: package, class and `.code.tex` sources.
inline bool at_letter(FileKind kind) {
  return kind == FileKind::CodeTex || kind == FileKind::Sty || kind == FileKind::Cls;
}
// Documented-source mode: comment margins and docstrip guards.
inline bool is_dtx(FileKind kind) {
  return kind == FileKind::Dtx;
}
inline bool is_latex(FileKind kind) {
  return kind != FileKind::Bib;
}

std::string_view file_kind_name(FileKind kind);

} // namespace quorvel::discovery
