#pragma once

#include <optional>
#include <string>
#include <string_view>

// Finding a bibliography that is not a file of the project: beside the document, on the
// `BIBINPUTS` and `TEXBIB` search paths, then through the installation's `kpsewhich`.
namespace quorvel::project::texmf {

// The path of an existing regular file for a bibliography resource, or none. Never fails: a
// missing `kpsewhich`, a failing run or an answer that is no file all give none.
std::optional<std::string> kpsewhich_bib(std::string_view resource,
                                         std::optional<std::string_view> base);

} // namespace quorvel::project::texmf
