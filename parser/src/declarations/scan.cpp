#include "declarations/scan.hpp"

#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/command_walk.hpp"
#include "semantic/define/definition_finder.hpp"
#include "semantic/define/definition_shape.hpp"
#include "semantic/define/definition_sites.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "syntax/latex/nodes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::declarations {

namespace {

using semantic::SignatureDb;
using semantic::define::DefinitionSites;

// How many COMMAND nodes bear each delimiter name of the document.
NameMap<std::size_t> count_delimiter_uses(const tree::SyntaxNode& root, const SignatureDb& doc) {
  NameMap<std::size_t> counts;
  for (const auto* delimiters : {&doc.begin_delimiters(), &doc.end_delimiters()}) {
    for (const auto& [command, environment] : *delimiters)
      counts.try_emplace(command, 0);
  }
  semantic::define::CommandWalk walk(root);
  while (walk.next()) {
    const auto name = walk.name();
    if (!name) continue;
    if (auto it = counts.find(*name); it != counts.end()) ++it->second;
  }
  return counts;
}

// Delimiters of the document that are used besides their definition: the definition itself
// holds the command once.
void add_used_delimiters(const NameMap<tree::CompactString>& from,
                         const NameMap<std::size_t>& counts, NameMap<tree::CompactString>& into) {
  for (const auto& [command, environment] : from) {
    auto it = counts.find(command);
    if (it != counts.end() && it->second >= 2) into.insert_or_assign(command, environment);
  }
}

// The document's parse declarations from its own signatures.
ParseDeclarations from_document(const tree::SyntaxNode& root, const SignatureDb& doc) {
  ParseDeclarations out;
  for (const auto& [name, sig] : doc.commands()) {
    if (sig.verbatim) {
      out.verbatim_commands.insert_or_assign(
          name, std::vector<ArgSpec>(sig.args.begin(), sig.args.end()));
      if (sig.verbatim_delimited) out.delimited_verbatim_commands.insert(name);
    } else if (semantic::define::is_builtin_verbatim_command(name.view())) {
      out.redefined_verbatim_commands.insert(name);
    }
  }
  for (const auto& [name, sig] : doc.environments()) {
    if (sig.verbatim_body) {
      out.verbatim_environments.insert_or_assign(
          name, std::vector<ArgSpec>(sig.args.begin(), sig.args.end()));
    }
  }
  if (!doc.begin_delimiters().empty() || !doc.end_delimiters().empty()) {
    const NameMap<std::size_t> counts = count_delimiter_uses(root, doc);
    add_used_delimiters(doc.begin_delimiters(), counts, out.begin_delimiters);
    add_used_delimiters(doc.end_delimiters(), counts, out.end_delimiters);
  }
  return out;
}

// Whether a definition of the document defines a command named like a built-in verbatim one.
// Only the defined names matter, so the tree is read at the definitions alone.
bool redefines_verbatim_builtin(const tree::SyntaxNode& root, DefinitionSites sites) {
  using semantic::define::DefinitionKind;
  semantic::define::DefinitionFinder find(root, std::move(sites));
  while (find.next()) {
    std::optional<tree::CompactString> name;
    switch (find.kind()) {
    case DefinitionKind::LatexCommand:
    case DefinitionKind::DocumentCommand:
      if (auto defined = semantic::define::defined_name(find.node())) name = defined->name;
      break;
    case DefinitionKind::TexMacro:
      if (auto defined = semantic::define::next_command_sibling(find.node())) {
        name = syntax::Command::name(*defined);
      }
      break;
    default:
      break;
    }
    if (name && semantic::define::is_builtin_verbatim_command(name->view())) return true;
  }
  return false;
}

bool is_group(const tree::SyntaxNode& node) {
  return node.raw_kind() == static_cast<tree::RawKind>(syntax::SyntaxKind::GROUP);
}

// Whether a group of the tree holds the byte at a tree offset.
bool in_group(const tree::SyntaxNode& root, std::uint32_t at) {
  const tree::SyntaxElement element = root.covering_element(tree::TextRange::at(at, 1));
  if (element.is_node() && is_group(element.node())) return true;
  for (auto node = element.parent(); node; node = node->parent()) {
    if (is_group(*node)) return true;
  }
  return false;
}

// Whether a \begin or \end that the text pass found is a command that makes up a whole group
// of a delimiter environment, as a delimiter command's body is.
bool delimiter_body_at(const tree::SyntaxNode& root, std::uint32_t at) {
  const tree::SyntaxElement element = root.covering_element(tree::TextRange::at(at, 1));
  auto command = element.parent();
  if (!command) return false;
  auto body = command->parent();
  if (!body || !is_group(*body)) return false;
  const auto delimiter = semantic::define::delimiter_body(*body);
  return delimiter && semantic::define::is_delimiter_environment(delimiter->environment);
}

// Whether a category code change of the text lies inside a brace group of the tree. A command
// or environment reads verbatim text only when some definition's body (always a group) holds
// a change itself, or refers to one that does.
bool catcode_change_in_group(const tree::SyntaxNode& root, const DefinitionSites& sites) {
  if (!sites.catcode_changes_counted) return true;
  for (const std::uint32_t at : sites.catcode_changes) {
    if (in_group(root, at)) return true;
  }
  return false;
}

bool delimiter_body_in_tree(const tree::SyntaxNode& root, const DefinitionSites& sites) {
  if (!sites.delimiter_candidates_counted) return true;
  for (const std::uint32_t at : sites.delimiter_candidates) {
    if (delimiter_body_at(root, at)) return true;
  }
  return false;
}

// Whether the document's definitions can add anything to the sets. Each set needs something
// that the text pass sees, and then the tree at those places confirms: a verbatim command, or
// a verbatim environment by a category code change, needs a change inside a group, an xparse
// declarator (a `v` argument) or a body that is a built-in verbatim command; the other verbatim environments need \lstnewenvironment or
// \DefineVerbatimEnvironment; a delimiter
// needs a group that is only \begin{env} or \end{env}; a redefined verbatim command needs a
// definition that may define a built-in verbatim command's name, and then one that does. Many
// documents have none of these, and their trees need not be scanned.
bool may_contribute(const tree::SyntaxNode& root, const DefinitionSites& sites) {
  if (sites.offsets.empty()) return false;
  if (sites.verbatim_environment_site || sites.document_command_site ||
      sites.may_wrap_verbatim_builtin) {
    return true;
  }
  if (sites.may_define_delimiter && delimiter_body_in_tree(root, sites)) return true;
  if (sites.may_redefine_verbatim_builtin && redefines_verbatim_builtin(root, sites)) return true;
  return sites.may_change_catcodes && catcode_change_in_group(root, sites);
}

// `facts` describe the root's text.
ParseDeclarations scan_with_facts(const tree::SyntaxNode& root,
                                  semantic::define::TextFacts& facts) {
  if (!may_contribute(root, facts.sites())) return {};
  semantic::SignatureDb own = semantic::define::scan_signatures(root, facts);
  ParseDeclarations out = from_document(root, own);
  facts.keep_signatures(root, std::move(own));
  return out;
}

ParseDeclarations scan_with_text(const tree::SyntaxNode& root, std::string_view text) {
  DefinitionSites sites = semantic::define::find_definition_sites(text, root.offset());
  if (!may_contribute(root, sites)) return {};
  return from_document(root, semantic::define::scan_signatures(root, text, std::move(sites)));
}

} // namespace

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root) {
  const std::string text = root.text();
  return scan_with_text(root, text);
}

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root, std::string_view text) {
  if (text.size() != root.text_range().len()) return scan_parse_declarations(root);
  return scan_with_text(root, text);
}

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root,
                                          semantic::define::TextFacts& facts) {
  if (!facts.describes(root)) return scan_parse_declarations(root);
  return scan_with_facts(root, facts);
}

} // namespace quorvel::declarations
