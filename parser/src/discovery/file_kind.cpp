/*
 * Classifies an input by its name alone, without opening the file. A path is first reduced to its
 * last name part, whose extension is then matched without regard to case; only a `tex` match goes
 * on to the longer `.code.tex` check. A name of no known kind gives nothing, which the `_opt` form
 * turns into `Tex`.
 */
#include "discovery/file_kind.hpp"

#include "discovery/path_components.hpp"
#include "unicode/utf8.hpp"

#include <string>

namespace quorvel::discovery {

namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Only `a` is folded, so `b` must already be lower case.
bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}

} // namespace

std::optional<FileKind> file_kind_from_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name that starts with "." and has no other "." has no extension.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string_view ext = name.substr(dot + 1);
  // Every extension matched below has three bytes, so other lengths stop here, including the empty
  // one after a trailing dot.
  if (ext.size() != 3 || !unicode::is_valid_utf8(ext)) return std::nullopt;
  if (equals_ascii_nocase(ext, "bib")) return FileKind::Bib;
  if (equals_ascii_nocase(ext, "cls")) return FileKind::Cls;
  if (equals_ascii_nocase(ext, "dtx")) return FileKind::Dtx;
  if (equals_ascii_nocase(ext, "ins")) return FileKind::Ins;
  if (equals_ascii_nocase(ext, "sty")) return FileKind::Sty;
  if (!equals_ascii_nocase(ext, "tex")) return std::nullopt;
  constexpr std::string_view suffix = ".code.tex";
  // Bad bytes before a valid `tex` extension don't reject the file; they only rule out CodeTex.
  if (!unicode::is_valid_utf8(name)) return FileKind::Tex;
  // The strict `>` requires something before the suffix: `a.code.tex` is CodeTex, but `.code.tex`
  // by itself is Tex.
  if (name.size() > suffix.size() &&
      equals_ascii_nocase(name.substr(name.size() - suffix.size()), suffix)) {
    return FileKind::CodeTex;
  }
  return FileKind::Tex;
}

std::optional<FileKind> file_kind_from_path(const std::filesystem::path& path) {
  const auto name = file_name_of(path.native());
  if (!name) return std::nullopt;
  return file_kind_from_name(*name);
}

FileKind file_kind_from_path_opt(const std::filesystem::path& path) {
  return file_kind_from_path(path).value_or(FileKind::Tex);
}

std::string_view file_kind_name(FileKind kind) {
  switch (kind) {
  case FileKind::Tex:
    return "tex";
  case FileKind::CodeTex:
    return "code.tex";
  case FileKind::Sty:
    return "sty";
  case FileKind::Cls:
    return "cls";
  case FileKind::Dtx:
    return "dtx";
  case FileKind::Ins:
    return "ins";
  case FileKind::Bib:
    return "bib";
  }
  return "?";
}

} // namespace quorvel::discovery
