#pragma once

#include "command_catalogue.hpp"
#include "definition.hpp"
#include "output.hpp"

#include <string>
#include <string_view>
#include <vector>

// Looking into the known-command table: how the catalogue settles the shape of some names.
namespace quorvel::tools::gen_data {

// Whether a file name is a dated copy of a package (`caption3_2019-09-01.sty`,
// `amsmath-2018-12-01.sty`), kept for LaTeX's rollback: it repeats older versions of
// definitions, and the tables leave it out.
bool is_dated_copy(std::string_view name);

// Prints, for each name, the shape the table gets and every definition the installation makes
// of it (source, kind, own arguments, evaluated shape). Returns the exit status.
int explain_known_commands(const Installation& installation, const std::vector<std::string>& names);

// Every definition of the sources that the known-command table reads, and of the sources below
// the extra folders (below texmf-dist/tex/): the commands settled in a catalogue, and the
// environments that declarators make, in source order. With `missing` given, listed folders
// that are not installed are recorded there (as `tex/<folder>`) instead of failing the load.
struct InstalledDefinitions {
  CommandCatalogue catalogue;
  std::vector<Definition> environments;
};
tl::expected<InstalledDefinitions, std::string>
load_installed_definitions(const Installation& installation,
                           const std::vector<std::string>& extra_folders,
                           std::vector<std::string>* missing = nullptr);

} // namespace quorvel::tools::gen_data
