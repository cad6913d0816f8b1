#pragma once

#include "lsp/request.hpp"
#include "project/texmf_index.hpp"

namespace quorvel::lsp {

// The process's index of the TeX installation: built by the first job that asks, with the
// editor's `texmf` settings in force then, and shared read-only afterwards; later settings do
// not rebuild it. An empty index while the settings have `enabled` off.
const project::texmf::TexmfIndex& installation_index(const TexmfConfig& settings);

} // namespace quorvel::lsp
