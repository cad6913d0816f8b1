// Hover over the commands with which a package, class or file source describes itself.
#include "lsp/hover_targets.hpp"
#include "syntax/latex/nodes.hpp"

#include <array>
#include <fmt/format.h>
#include <sstream>

namespace quorvel::lsp::hover_targets {

namespace {

// Package shares the return after the switch, which also gives a word for a value outside the
// three cases.
std::string_view provides_kind_word(semantic::pkgmeta::ProvidesKind kind) {
  switch (kind) {
  case semantic::pkgmeta::ProvidesKind::Class:
    return "class";
  case semantic::pkgmeta::ProvidesKind::File:
    return "file";
  case semantic::pkgmeta::ProvidesKind::Package:
    break;
  }
  return "package";
}

std::string provides_text(const semantic::PackageInfo& info) {
  std::string out = fmt::format("**Provides {}** `{}`", provides_kind_word(info.kind),
                                std::string_view(info.name));
  std::optional<std::string_view> version;
  if (info.version) {
    // The word "version" is already in the text, so leading letters v are dropped: v1.2 becomes
    // 1.2. The view points into info and needs no copy.
    std::string_view v = *info.version;
    while (!v.empty() && (v.front() == 'v' || v.front() == 'V'))
      v.remove_prefix(1);
    version = v;
  }
  if (version && info.date) {
    out += fmt::format(" — version {} ({})", *version, std::string_view(*info.date));
  } else if (version) {
    out += fmt::format(" — version {}", *version);
  } else if (info.date) {
    out += fmt::format(" — {}", std::string_view(*info.date));
  }
  if (info.description) {
    // Reading word by word turns line breaks and runs of blanks into single spaces, so a
    // description spread over source lines stays one Markdown paragraph. One that holds only
    // blanks adds nothing.
    std::istringstream words{std::string(std::string_view(*info.description))};
    std::string joined;
    for (std::string word; words >> word;) {
      if (!joined.empty()) joined += ' ';
      joined += word;
    }
    if (!joined.empty()) out += "\n\n" + joined;
  }
  return out;
}

// The name selects which record of the model to read, and the range must then equal that record's
// range exactly. This ties the text to the command under the cursor: a second \ProvidesClass that
// the model did not record gets no text, not the details of the first.
std::optional<std::string> metadata_text(std::string_view name, tree::TextRange range,
                                         const semantic::SemanticModel& model) {
  constexpr std::array<std::string_view, 6> kProvides{"ProvidesPackage",   "ProvidesClass",
                                                      "ProvidesFile",      "ProvidesExplPackage",
                                                      "ProvidesExplClass", "ProvidesExplFile"};
  for (std::string_view provides : kProvides) {
    if (name != provides) continue;
    if (model.package_info && model.package_info->range == range) {
      return provides_text(*model.package_info);
    }
    return std::nullopt;
  }
  if (name == "DeclareOption") {
    for (const semantic::DeclaredOption& option : model.declared_options) {
      if (option.range != range) continue;
      // A record without a name is the starred form, which LaTeX runs for options that have no
      // declaration of their own.
      if (!option.name) return std::string("**Default option handler** (`\\DeclareOption*`)");
      return fmt::format("**Declares option** `{}`", std::string_view(*option.name));
    }
    return std::nullopt;
  }
  if (name == "NeedsTeXFormat") {
    const auto& format = model.format_requirement;
    if (!format || format->range != range) return std::nullopt;
    std::string out = fmt::format("**Requires format** `{}`", std::string_view(format->format));
    if (format->release) out += fmt::format(" ({})", std::string_view(*format->release));
    return out;
  }
  // This text and the next depend on the name alone; no record of the model is compared.
  if (name == "ProcessOptions") {
    return std::string("**Processes package options** — recognized, never executed by quorvel");
  }
  if (name == "ExecuteOptions") {
    return std::string("**Executes default options** — recognized, never executed by quorvel");
  }
  return std::nullopt;
}

} // namespace

// A control word without a metadata text passes instead of answering, so command_or_environment
// can still show the signature of the same command.
Decision package_metadata(const Candidates& candidates, const semantic::SemanticModel& model) {
  for (const tree::SyntaxToken& token : candidates) {
    if (syntax::kind_of_token(token) != syntax::SyntaxKind::CONTROL_WORD ||
        syntax::kind_of_node(token.parent()) != syntax::SyntaxKind::COMMAND) {
      continue;
    }
    // Only the first control word of a command is looked at.
    std::string_view name = token.text();
    // The names in metadata_text are written without the backslash that the token carries.
    while (!name.empty() && name.front() == '\\')
      name.remove_prefix(1);
    std::optional<std::string> text = metadata_text(name, token.text_range(), model);
    if (!text) return Decision::pass();
    return Decision::answer(HoverText{std::move(*text), token.text_range()});
  }
  return Decision::pass();
}

} // namespace quorvel::lsp::hover_targets
