#pragma once

#include "output.hpp"

#include <string>
#include <vector>

// Looking into the known-command table: how the catalogue settles the shape of some names.
namespace quorvel::tools::gen_data {

// Prints, for each name, the shape the table gets and every definition the installation makes
// of it (source, kind, own arguments, evaluated shape). Returns the exit status.
int explain_known_commands(const Installation& installation, const std::vector<std::string>& names);

} // namespace quorvel::tools::gen_data
