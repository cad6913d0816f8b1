#pragma once

#include "parser/token.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reading the files of a TeX installation.
namespace quorvel::tools::gen_data {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// How a source sets its category codes.
enum class SourceMode : std::uint8_t {
  Package,   // `@` is a letter, as while LaTeX loads a package or class
  Format,    // the format: `@` is a letter throughout (it defines \makeatother, never uses it)
  Expl3Code, // the kernel's expl3 code: expl3 syntax and `@` as a letter throughout
};

// The lexer's tokens of a package, class or kernel source, which refer into `text`. Bytes that
// are not UTF-8 (older sources are Latin-1) are replaced in `text` by `?`, which keeps every
// command name intact.
std::vector<parser::Token> lex_source(std::string& text, SourceMode mode = SourceMode::Package);

} // namespace quorvel::tools::gen_data
