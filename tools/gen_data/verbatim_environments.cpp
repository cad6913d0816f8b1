// The verbatim-environment table: every environment whose body TeX reads verbatim, derived from
// the definitions of the installation's packages (environments whose begin code ends in a
// verbatim reader, and those that a verbatim declarator makes), plus the hand-kept rows of
// verbatim_environment_overrides.tsv.
#include "known_commands.hpp"
#include "output.hpp"
#include "verbatim_analysis.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::tools::gen_data {

tl::expected<std::string, std::string>
generate_verbatim_environments(const Installation& installation) {
  const auto overrides = read_verbatim_overrides();
  if (!overrides) return tl::make_unexpected(overrides.error());
  auto installed = load_installed_definitions(installation, overrides->folders);
  if (!installed) return tl::make_unexpected(installed.error());
  const std::set<std::string> readers = all_readers(installed->catalogue, overrides->readers);
  std::map<std::string, std::string> rows = verbatim_environment_rows(*installed, readers);
  for (const std::string& name : overrides->ordinary)
    rows.erase(name);
  for (const auto& [name, shape] : overrides->environments)
    rows[name] = shape;
  std::fprintf(stderr, "verbatim-environments: %zu environments, %zu readers\n", rows.size(),
               readers.size());

  std::string out = generated_header(
      "Environments whose body TeX reads verbatim: name<TAB>arguments (R = {req}, K = [opt\n"
      "keyval], O = [opt]; - = none).",
      "From the definitions of the LaTeX kernel and the packages that\n"
      "tools/gen_data/catalogue_packages.txt and the folders of\n"
      "tools/gen_data/verbatim_environment_overrides.tsv list, as a TeX Live installation holds\n"
      "them, and the hand-kept rows of that override file.");
  for (const auto& [name, shape] : rows) {
    out += name;
    out += '\t';
    out += shape;
    out += '\n';
  }
  return out;
}

} // namespace quorvel::tools::gen_data
