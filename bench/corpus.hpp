#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bench {

// Every UTF-8 file with the extension below a folder of the TeX installation ($QUORVEL_TEXMF,
// else /usr/share/texlive/texmf-dist), read once per process and kept for all benchmarks:
// e.g. texlive_files("tex/latex", ".sty").
const std::vector<std::string>& texlive_files(std::string_view folder, std::string_view extension);

} // namespace quorvel::bench
