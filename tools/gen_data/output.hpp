#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

// The generated data files: each output is one file below the output folder, built from the
// TeX installation by one function. Every output is sorted and carries no date, so running the
// generator again on the same installation changes nothing.
namespace quorvel::tools::gen_data {

struct Installation {
  std::filesystem::path texmf; // the texmf-dist folder: tex/latex/... below it
};

struct Output {
  std::string_view name; // what --only selects
  std::string_view file; // the file name in the output folder
  tl::expected<std::string, std::string> (*generate)(const Installation&);
};

// Every output, in the order they are written.
std::span<const Output> outputs();

// The comment lines that open a generated file: what it holds, where it came from, how to
// make it again. Each line of `what` and `source` gets its own `# `.
std::string generated_header(std::string_view what, std::string_view source);

tl::expected<std::string, std::string> generate_math_symbols(const Installation& installation);
tl::expected<std::string, std::string> generate_known_commands(const Installation& installation);
tl::expected<std::string, std::string>
generate_verbatim_environments(const Installation& installation);
tl::expected<std::string, std::string>
generate_package_verbatim_environments(const Installation& installation);
tl::expected<std::string, std::string> generate_class_names(const Installation& installation);
tl::expected<std::string, std::string> generate_package_names(const Installation& installation);
tl::expected<std::string, std::string> generate_package_catalogue(const Installation& installation);

} // namespace quorvel::tools::gen_data
