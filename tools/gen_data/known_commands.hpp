#pragma once

#include "command_catalogue.hpp"
#include "definition.hpp"
#include "output.hpp"

#include <string>
#include <vector>

// Looking into the known-command table: how the catalogue settles the shape of some names.
namespace quorvel::tools::gen_data {

// Prints, for each name, the shape the table gets and every definition the installation makes
// of it (source, kind, own arguments, evaluated shape). Returns the exit status.
int explain_known_commands(const Installation& installation, const std::vector<std::string>& names);

// Every definition of the sources that the known-command table reads, and of the sources below
// the extra folders (below texmf-dist/tex/): the commands settled in a catalogue, and the
// environments that declarators make, in source order.
struct InstalledDefinitions {
  CommandCatalogue catalogue;
  std::vector<Definition> environments;
};
tl::expected<InstalledDefinitions, std::string>
load_installed_definitions(const Installation& installation,
                           const std::vector<std::string>& extra_folders);

} // namespace quorvel::tools::gen_data
