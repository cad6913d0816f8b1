#pragma once

#include "lsp/request.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp::forward_search {

// The compiled PDF of the TeX file `tex`: in `pdf-dir` (relative to the TeX file's directory
// unless absolute), else beside the TeX file; named `pdf-filename` (".pdf" added when it has no
// extension), else after the TeX file's stem. None when the TeX file has no stem.
std::optional<std::filesystem::path> pdf_path(const std::filesystem::path& tex,
                                              const BuildSettings& build);

// One argument of the viewer's command line with its placeholders replaced: "%f" by the
// document's path, "%p" by the PDF's path, "%l" by the line (from 1); "%" before any other
// character gives that character, a "%" at the end stays. An argument wrapped in double quotes
// is the text between them, unexpanded. The result is always exactly one argument.
std::string expand_arg(std::string_view arg, std::string_view document, std::string_view pdf,
                       std::uint32_t line);

} // namespace quorvel::lsp::forward_search
