#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tl/expected.hpp>

// The run-file index that texdoc ships (texmf-dist/scripts/texdoc/Data.tlpdb.lua): for every
// run file (`.tex`, `.sty`, `.cls`) of the whole TeX Live distribution, the file name stem and
// the distribution packages that ship it. The index does not say which extension a stem has.
namespace quorvel::tools::gen_data {

inline constexpr const char* kRunfileIndex = "scripts/texdoc/Data.tlpdb.lua";

// Stem -> distribution packages (empty for a package that ships no documentation, which texdoc
// drops).
using RunfileIndex = std::map<std::string, std::set<std::string>>;

// Reads the `tlp_from_runfile` table of the index's Lua text.
tl::expected<RunfileIndex, std::string> parse_runfile_index(std::string_view lua);

tl::expected<RunfileIndex, std::string> read_runfile_index(const std::filesystem::path& texmf);

} // namespace quorvel::tools::gen_data
