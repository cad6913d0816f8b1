#pragma once

#include "command_catalogue.hpp"
#include "definition.hpp"
#include "known_commands.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

// Telling verbatim-bodied environments from their definitions: the hand-kept readers and rows of
// verbatim_environment_overrides.tsv, the readers that command chains end in, and the
// environments whose begin code hands over to one.
namespace quorvel::tools::gen_data {

struct VerbatimOverrides {
  std::set<std::string> readers;
  std::vector<std::string> folders;
  std::map<std::string, std::string> environments; // name to arguments
  std::set<std::string> ordinary; // read verbatim only on some branch: left out of the tables
};

tl::expected<VerbatimOverrides, std::string> read_verbatim_overrides();

// The arguments a command takes by its own definition; empty for none or an unknown name.
using ShapeLookup = std::function<Shape(const std::string&)>;

// The own shape of a name in a catalogue: that of its first definition.
ShapeLookup catalogue_shapes(CommandCatalogue& catalogue);

// Whether the last command that a body calls, its arguments skipped by their own shapes, is a
// reader: what runs when the body ends reads the text after it verbatim.
bool ends_in_reader(const Body& body, const ShapeLookup& shapes,
                    const std::set<std::string>& readers);

// The readers: the given ones and every command of the catalogue whose code ends in one.
std::set<std::string> all_readers(CommandCatalogue& catalogue, std::set<std::string> readers);

// A name a document can write in \begin{...}: letters, digits and a final star.
bool is_environment_name(std::string_view name);

// The verbatim-bodied environments of loaded definitions (name to arguments, `-` for none):
// those of the declarators, verbatim by declaration or by their begin code, and those made of a
// \name and \endname pair; the overrides' rows are not added.
std::map<std::string, std::string> verbatim_environment_rows(InstalledDefinitions& installed,
                                                             const std::set<std::string>& readers);

} // namespace quorvel::tools::gen_data
