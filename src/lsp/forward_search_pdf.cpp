#include "lsp/forward_search_pdf.hpp"

namespace quorvel::lsp::forward_search {

std::optional<std::filesystem::path> pdf_path(const std::filesystem::path& tex,
                                              const BuildSettings& build) {
  std::filesystem::path dir = tex.parent_path();
  if (build.pdf_dir) dir = build.pdf_dir->is_absolute() ? *build.pdf_dir : dir / *build.pdf_dir;
  std::filesystem::path name;
  if (build.pdf_filename) {
    name = *build.pdf_filename;
    if (!name.has_extension()) name += ".pdf";
  } else {
    const std::filesystem::path stem = tex.stem();
    if (stem.empty()) return std::nullopt;
    name = stem;
    name += ".pdf";
  }
  return dir / name;
}

std::string expand_arg(std::string_view arg, std::string_view document, std::string_view pdf,
                       std::uint32_t line) {
  if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') {
    return std::string(arg.substr(1, arg.size() - 2));
  }
  std::string out;
  out.reserve(arg.size());
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '%' || i + 1 == arg.size()) {
      out += arg[i];
      continue;
    }
    // A character after "%" that is no placeholder is kept alone; the bytes of a multi-byte
    // character after its first are copied by the loop as they come.
    switch (const char next = arg[++i]) {
    case 'f':
      out += document;
      break;
    case 'p':
      out += pdf;
      break;
    case 'l':
      out += std::to_string(line);
      break;
    default:
      out += next;
      break;
    }
  }
  return out;
}

} // namespace quorvel::lsp::forward_search
