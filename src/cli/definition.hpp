#pragma once

#include "cli/value_enums.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::cli {

// How an argument occurs on the command line.
enum class Form : std::uint8_t {
  Flag,           // an option without a value
  Once,           // an option with one value; may be absent (the last occurrence wins)
  Repeatable,     // an option whose every occurrence adds one value to a list
  Positional,     // at most one positional value
  PositionalList, // zero or more positional values
  Trailing,       // zero or more values taken verbatim: from the first one on, every argument
};

// What text a value accepts.
enum class ValueKind : std::uint8_t {
  None,    // a flag
  Path,    // any operating-system string
  Text,    // valid UTF-8
  Width,   // unsigned machine word, decimal, optional leading "+"
  Count32, // 0 to 4294967295, decimal
  Enum,    // one of the names of `values`
};

// One argument of a command: an option (with a long name) or a positional argument.
struct OptionSpec {
  std::string_view id = {};           // the record field, e.g. "stdin_filepath"
  std::string_view long_name = {};    // without "--"; empty for a positional argument
  char short_name = '\0';             // without "-"; '\0' for none
  std::string_view hidden_alias = {}; // a long name accepted but never shown, without "--"
  std::string_view value_name = {};   // shown in angle brackets; empty for a flag
  Form form = Form::Flag;
  ValueKind kind = ValueKind::None;
  ValueEnum (*values)() = nullptr;    // the names of an enumeration
  std::string_view help = {};         // the first paragraph: all that the short help shows
  std::string_view long_help = {};    // further paragraphs of the long help, or empty
  std::string_view default_text = {}; // the default as the user would type it, or empty
  bool required = false;
  std::string_view conflicts_with = {}; // the id of an option of the same command, or empty
  std::string_view needs = {};          // an option that must be given with this one, or empty
  bool global = false;                  // accepted at every level (options of the top level only)

  bool positional() const { return long_name.empty(); }
  bool takes_value() const { return form != Form::Flag; }
};

// One command: the top level, a subcommand, or the parser's own `help`.
struct CommandSpec {
  std::string_view name = {};
  std::string_view about = {};      // the one-line description
  std::string_view long_about = {}; // the further paragraph of the long description, or empty
  bool hidden = false;              // absent from its parent's help screen
  bool is_help = false;             // the `help` subcommand, which prints the help of others
  bool subcommand_required = false;
  std::span<const OptionSpec> options = {};
  const CommandSpec* subcommands = nullptr; // `subcommand_count` commands in help order
  std::size_t subcommand_count = 0;

  std::span<const CommandSpec> children() const { return {subcommands, subcommand_count}; }
  const CommandSpec* find_child(std::string_view child_name) const;
  const OptionSpec* find_option(std::string_view id) const;
};

// The complete command definition: the top level with its global options, every subcommand and
// their options. Built at compile time; `help` is the last child of every command with
// subcommands.
const CommandSpec& root_command();

} // namespace quorvel::cli
