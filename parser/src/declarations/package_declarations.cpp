#include "declarations/package_declarations.hpp"

#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/command_walk.hpp"

#include <vector>

namespace quorvel::declarations {

namespace {

using semantic::SignatureDb;

// Whether the document gives the command name a meaning of its own.
bool defines_command(const SignatureDb& own, std::string_view name) {
  return own.command(name) != nullptr || own.begin_delimiter(name) || own.end_delimiter(name);
}

// The delimiter commands of the packages that the document does not define itself, with
// whether the document uses each (a package's definition is not in the document, so one
// use is enough).
NameSet used_package_delimiters(const SignatureDb& packages, const SignatureDb& own,
                                const tree::SyntaxNode& root) {
  NameSet wanted;
  for (const auto* delimiters : {&packages.begin_delimiters(), &packages.end_delimiters()}) {
    for (const auto& [command, environment] : *delimiters) {
      if (!defines_command(own, command.view())) wanted.insert(command);
    }
  }
  NameSet used;
  if (wanted.empty()) return used;
  semantic::define::CommandWalk walk(root);
  while (walk.next() && used.size() < wanted.size()) {
    const auto name = walk.name();
    if (!name) continue;
    if (auto it = wanted.find(*name); it != wanted.end()) used.insert(*it);
  }
  return used;
}

void add_delimiters(const NameMap<tree::CompactString>& from, const NameSet& used,
                    NameMap<tree::CompactString>& into) {
  for (const auto& [command, environment] : from) {
    if (used.count(command) != 0) into.try_emplace(command, environment);
  }
}

// Whether the built-in tables already read the environment's body verbatim.
bool builtin_verbatim_environment(std::string_view name) {
  const semantic::EnvironmentSignature* sig = semantic::builtin_environment(name);
  return sig != nullptr && sig->verbatim_body;
}

} // namespace

ParseDeclarations with_package_declarations(ParseDeclarations local, const SignatureDb& packages,
                                            const SignatureDb& own, const tree::SyntaxNode& root,
                                            const ResolvedDeclarations& configured) {
  // A package only adds verbatim names. The built-in tables come from the installed packages'
  // own definitions and a list of hand-checked arguments, so they know a verbatim command or
  // environment better than one scan of its package does: fancyvrb.sty's
  // `\DefineVerbatimEnvironment{VerbatimOut}` scans as taking an optional argument, which would
  // make `[...]` after `\begin{VerbatimOut}` markup to lay out instead of part of the body. Nor
  // does a package's ordinary-looking definition of a built-in verbatim command make it
  // ordinary: the scan cannot see a category code change made through another macro, and
  // reading verbatim text as markup would change it.
  for (const auto& [name, sig] : packages.commands()) {
    if (!sig.verbatim || defines_command(own, name.view()) ||
        semantic::define::is_builtin_verbatim_command(name.view())) {
      continue;
    }
    auto [at, added] = local.verbatim_commands.try_emplace(
        name, std::vector<ArgSpec>(sig.args.begin(), sig.args.end()));
    if (added && sig.verbatim_delimited) local.delimited_verbatim_commands.insert(name);
  }
  for (const auto& [name, sig] : packages.environments()) {
    if (!sig.verbatim_body || own.environment(name.view()) != nullptr ||
        builtin_verbatim_environment(name.view())) {
      continue;
    }
    local.verbatim_environments.try_emplace(name,
                                            std::vector<ArgSpec>(sig.args.begin(), sig.args.end()));
  }
  const NameSet used = used_package_delimiters(packages, own, root);
  add_delimiters(packages.begin_delimiters(), used, local.begin_delimiters);
  add_delimiters(packages.end_delimiters(), used, local.end_delimiters);
  // The configuration's delimiters replace any of the same name.
  local.extend_from(configured);
  return local;
}

} // namespace quorvel::declarations
