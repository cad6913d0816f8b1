#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

// The names that completion offers, compiled into the program: document classes and packages
// of the TeX distribution, TikZ and PGF libraries, colour names and models, and the values a
// few commands accept. Each list is built once, at first use, and lives for the rest of the
// process; the class and package lists are views into the compiled-in text.
namespace quorvel::semantic::completion {

struct TikzLibrariesData {
  std::vector<std::string> tikz;
  std::vector<std::string> pgf;
};

struct ColorsData {
  std::vector<std::string> names;
  std::vector<std::string> models;
};

// Command name -> argument index -> the texts that argument accepts.
using ArgEnums =
    std::map<std::string, std::map<std::uint32_t, std::vector<std::string>>, std::less<>>;

std::span<const std::string_view> class_names();   // common names first, then the long tail
std::span<const std::string_view> package_names(); // likewise
std::span<const std::string_view> tikz_libraries();
std::span<const std::string_view> pgf_libraries();
std::span<const std::string_view> color_names();
std::span<const std::string_view> color_models();

// The values argument `index` (from 0) of the command accepts; nothing for a command or an
// argument that has no list.
std::optional<std::span<const std::string>> arg_values(std::string_view command,
                                                       std::uint32_t index);

// The names of a name list: one a line (a carriage return before the line feed is not part of
// it), without empty lines, `#` comment lines and the `---` line between the common names and
// the long tail. The views point into `text`.
std::vector<std::string_view> read_name_list(std::string_view text);

// Readers of the data documents, for the embedded ones and for tests. The error says what is
// wrong.
tl::expected<TikzLibrariesData, std::string> load_tikz_data(std::string_view json);
tl::expected<ColorsData, std::string> load_colors(std::string_view json);
tl::expected<ArgEnums, std::string> load_arg_enums(std::string_view json);

} // namespace quorvel::semantic::completion
