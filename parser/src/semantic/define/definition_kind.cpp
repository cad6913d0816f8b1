/*
 * Holds the table of definition commands and maps a command name to the kind of definition it
 * makes. definition_kind first runs the cheap test in may_be_definition and scans the table only
 * for names that pass. The DefinitionFinder calls it with the name of each COMMAND it reaches, and
 * definition_commands exposes the same table to other callers.
 */
#include "semantic/define/definition_kind.hpp"

namespace quorvel::semantic::define {

namespace {

// Names stand without their backslash and are matched with case. The kind cannot be derived from
// the spelling: DeclareTColorBox makes an environment, while DeclareTotalTColorBox makes a
// command. The new, renew, provide and declare variants of a command share one kind, so the kind
// does not tell whether an existing definition is replaced. A new entry must also fit the length
// bounds and first letters in may_be_definition, or it will never be found.
constexpr DefinitionCommand kDefinitionCommands[] = {
    {"newcommand", DefinitionKind::LatexCommand},
    {"renewcommand", DefinitionKind::LatexCommand},
    {"providecommand", DefinitionKind::LatexCommand},
    {"DeclareRobustCommand", DefinitionKind::LatexCommand},
    {"def", DefinitionKind::TexMacro},
    {"edef", DefinitionKind::TexMacro},
    {"gdef", DefinitionKind::TexMacro},
    {"xdef", DefinitionKind::TexMacro},
    {"newenvironment", DefinitionKind::LatexEnvironment},
    {"renewenvironment", DefinitionKind::LatexEnvironment},
    {"NewDocumentCommand", DefinitionKind::DocumentCommand},
    {"RenewDocumentCommand", DefinitionKind::DocumentCommand},
    {"ProvideDocumentCommand", DefinitionKind::DocumentCommand},
    {"DeclareDocumentCommand", DefinitionKind::DocumentCommand},
    {"NewDocumentEnvironment", DefinitionKind::DocumentEnvironment},
    {"RenewDocumentEnvironment", DefinitionKind::DocumentEnvironment},
    {"ProvideDocumentEnvironment", DefinitionKind::DocumentEnvironment},
    {"DeclareDocumentEnvironment", DefinitionKind::DocumentEnvironment},
    {"lstnewenvironment", DefinitionKind::VerbatimEnvironment},
    {"DefineVerbatimEnvironment", DefinitionKind::VerbatimEnvironment},
    {"newminted", DefinitionKind::VerbatimEnvironment},
    {"newtcblisting", DefinitionKind::VerbatimEnvironment},
    {"renewtcblisting", DefinitionKind::VerbatimEnvironment},
    {"DeclareTCBListing", DefinitionKind::VerbatimEnvironment},
    {"NewTCBListing", DefinitionKind::VerbatimEnvironment},
    {"RenewTCBListing", DefinitionKind::VerbatimEnvironment},
    {"ProvideTCBListing", DefinitionKind::VerbatimEnvironment},
    // piton's code environments: a name, an xparse argument spec, begin and end code.
    {"NewPitonEnvironment", DefinitionKind::VerbatimEnvironment},
    // tcolorbox's boxes, declared with an xparse argument spec after their name.
    {"DeclareTCBox", DefinitionKind::DocumentCommand},
    {"DeclareTCBoxFit", DefinitionKind::DocumentCommand},
    {"DeclareTotalTCBox", DefinitionKind::DocumentCommand},
    {"DeclareTotalTCBoxFit", DefinitionKind::DocumentCommand},
    {"DeclareTotalTColorBox", DefinitionKind::DocumentCommand},
    {"DeclareTColorBox", DefinitionKind::DocumentEnvironment},
    {"NewTCBox", DefinitionKind::DocumentCommand},
    {"NewTCBoxFit", DefinitionKind::DocumentCommand},
    {"NewTotalTCBox", DefinitionKind::DocumentCommand},
    {"NewTotalTCBoxFit", DefinitionKind::DocumentCommand},
    {"NewTotalTColorBox", DefinitionKind::DocumentCommand},
    {"NewTColorBox", DefinitionKind::DocumentEnvironment},
    {"RenewTCBox", DefinitionKind::DocumentCommand},
    {"RenewTCBoxFit", DefinitionKind::DocumentCommand},
    {"RenewTotalTCBox", DefinitionKind::DocumentCommand},
    {"RenewTotalTCBoxFit", DefinitionKind::DocumentCommand},
    {"RenewTotalTColorBox", DefinitionKind::DocumentCommand},
    {"RenewTColorBox", DefinitionKind::DocumentEnvironment},
    {"ProvideTCBox", DefinitionKind::DocumentCommand},
    {"ProvideTCBoxFit", DefinitionKind::DocumentCommand},
    {"ProvideTotalTCBox", DefinitionKind::DocumentCommand},
    {"ProvideTotalTCBoxFit", DefinitionKind::DocumentCommand},
    {"ProvideTotalTColorBox", DefinitionKind::DocumentCommand},
    {"ProvideTColorBox", DefinitionKind::DocumentEnvironment},
};

// Every definition command is 3 to 26 bytes long and starts with one of these letters; the
// walk asks about every command of a document, so most names are turned away here.
bool may_be_definition(std::string_view name) {
  // The bounds come from the table: "def" has 3 bytes and "ProvideDocumentEnvironment" has 26. An
  // empty name is rejected here too, which the call to front() below relies on.
  if (name.size() < 3 || name.size() > 26) return false;
  // Passing is only a hint: "section" stops here, while "documentclass" goes on to the table and
  // fails there.
  switch (name.front()) {
  case 'n':
  case 'r':
  case 'p':
  case 'D':
  case 'd':
  case 'e':
  case 'g':
  case 'x':
  case 'N':
  case 'R':
  case 'P':
  case 'l':
    return true;
  default:
    return false;
  }
}

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const DefinitionCommand> definition_commands() {
  return kDefinitionCommands;
}

std::optional<DefinitionKind> definition_kind(std::string_view name) {
  if (!may_be_definition(name)) return std::nullopt;
  // A linear scan that needs no sorted table; the whole name must match, so "newcommandx" passes
  // the first test but gets nothing here.
  for (const auto& [command, kind] : kDefinitionCommands) {
    if (command == name) return kind;
  }
  return std::nullopt;
}

} // namespace quorvel::semantic::define
