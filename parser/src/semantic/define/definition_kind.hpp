#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::semantic::define {

// The kind of a command that defines a command or an environment.
enum class DefinitionKind : std::uint8_t {
  LatexCommand = 0,        // \newcommand, \renewcommand, \providecommand, \DeclareRobustCommand
  TexMacro = 1,            // \def, \edef, \gdef, \xdef
  LatexEnvironment = 2,    // \newenvironment, \renewenvironment
  DocumentCommand = 3,     // \NewDocumentCommand and its siblings
  DocumentEnvironment = 4, // \NewDocumentEnvironment and its siblings
  VerbatimEnvironment = 5, // \lstnewenvironment, \DefineVerbatimEnvironment, \newminted,
                           // \newtcblisting, \DeclareTCBListing and kin
};

// The kind of the definition command of that name (without backslash, compared exactly);
// nothing for every other name.
std::optional<DefinitionKind> definition_kind(std::string_view name);

// A definition command's name (without backslash) and kind.
struct DefinitionCommand {
  std::string_view name;
  DefinitionKind kind;
};

// Every definition command, for the passes that look for their names in raw text.
std::span<const DefinitionCommand> definition_commands();

inline bool is_definition_command(std::string_view name) {
  return definition_kind(name).has_value();
}

} // namespace quorvel::semantic::define
