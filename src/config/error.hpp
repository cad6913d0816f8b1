#pragma once

#include "declarations/from_config.hpp"

#include <cstddef>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <variant>

namespace quorvel::config {

// Why a configuration file could not be used.
struct ConfigError {
  // The file (or the directory a search started from) could not be read.
  struct Read {
    std::filesystem::path path;
    std::string error; // the operating system's error text
    friend bool operator==(const Read&, const Read&) = default;
  };
  // The file is not TOML of the configuration's shape; line and column count from 1.
  struct Parse {
    std::filesystem::path path;
    std::size_t line = 1;
    std::size_t column = 1;
    std::string message;
    friend bool operator==(const Parse&, const Parse&) = default;
  };
  // A decoded value failed a check.
  struct Invalid {
    std::optional<std::filesystem::path> path;
    std::string key;
    std::string message;
    friend bool operator==(const Invalid&, const Invalid&) = default;
  };
  // A `commands` or `environments` entry was rejected.
  struct Declarations {
    declarations::LocatedDeclarationError error;
    std::optional<std::filesystem::path> path;
    friend bool operator==(const Declarations&, const Declarations&) = default;
  };

  std::variant<Read, Parse, Invalid, Declarations> detail;

  // The message the command line prints after "quorvel: ".
  std::string message() const;

  friend bool operator==(const ConfigError&, const ConfigError&) = default;
};

} // namespace quorvel::config

template <>
struct fmt::formatter<quorvel::config::ConfigError> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const quorvel::config::ConfigError& error, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
