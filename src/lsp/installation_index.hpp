#pragma once

#include "lsp/request.hpp"
#include "project/texmf_index.hpp"

namespace quorvel::lsp {

// The index of the TeX installation that jobs consult: the process's one index, built by the
// first job that needs it with the settings in force then, or the empty index while the
// editor's `texmf.enabled` is off.
const project::texmf::TexmfIndex& installation_index(const TexmfConfig& config);

} // namespace quorvel::lsp
