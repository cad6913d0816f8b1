#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// What one pass over the backslashes of a document's text finds: where a definition command's
// name follows one, and whether the text holds what the document's definitions need in order
// to matter to the parse. Each flag errs on the side of true: when it is false, the scan of the
// tree cannot find what it stands for.
struct DefinitionSites {
  std::vector<std::uint32_t> offsets; // tree offsets of those backslashes, in text order
  bool may_change_catcodes = false;   // as text_may_change_catcodes of the whole text
  // Tree offsets of the backslashes that begin such a change, in text order, as long as there
  // are at most kMaxCandidates of them; empty beyond (and `catcode_changes_counted` false).
  static constexpr std::size_t kMaxCandidates = 64;
  std::vector<std::uint32_t> catcode_changes;
  bool catcode_changes_counted = true;
  // A site names a verbatim environment declarator (\lstnewenvironment, \newtcblisting, ...)
  // or an environment definition, whose begin code may end in a verbatim reader.
  bool verbatim_environment_site = false;
  // A site names an xparse command declarator (\NewDocumentCommand, \NewTotalTCBox, ...), whose
  // argument spec may hold a verbatim argument.
  bool document_command_site = false;
  // A command definition may define a name of a built-in command that reads verbatim text
  // (is_builtin_verbatim_command): the control word after it is named so, or the text there
  // is not plainly a control word.
  bool may_redefine_verbatim_builtin = false;
  // A built-in command that reads verbatim text starts a brace group and a brace, a bracket, a
  // star or the group's end follows its name, as when a definition's whole body is that command
  // with some of its arguments (`{\Verb[commandchars=...]}`): the defined command then reads
  // verbatim text too.
  bool may_wrap_verbatim_builtin = false;
  // A \begin{env} or \end{env} of a delimiter environment (is_delimiter_environment) has only
  // blanks, line breaks, braces and comments before it, and no command or word after it, as
  // when it is all that a definition's body holds.
  bool may_define_delimiter = false;
  // Tree offsets of the backslashes of those \begin and \end, in text order, as long as there
  // are at most kMaxCandidates of them; empty beyond (and `delimiter_candidates_counted` false).
  std::vector<std::uint32_t> delimiter_candidates;
  bool delimiter_candidates_counted = true;
};

DefinitionSites find_definition_sites(std::string_view text, std::uint32_t base);

} // namespace quorvel::semantic::define
