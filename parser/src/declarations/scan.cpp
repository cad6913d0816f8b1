#include "declarations/scan.hpp"

#include "semantic/define/command_walk.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <vector>

namespace quorvel::declarations {

namespace {

using semantic::CommandSignature;
using semantic::SignatureDb;

// A built-in command that reads verbatim text, or one of whose arguments is verbatim.
bool is_builtin_verbatim(std::string_view name) {
  const CommandSignature* sig = SignatureDb::builtin().command(name);
  if (sig == nullptr) return false;
  if (sig->verbatim) return true;
  for (const ArgSpec& arg : sig->args) {
    if (arg.verbatim) return true;
  }
  return false;
}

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
    } else if (is_builtin_verbatim(name)) {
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

} // namespace

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root) {
  return from_document(root, semantic::define::scan_signatures(root));
}

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root, std::string_view text) {
  return from_document(root, semantic::define::scan_signatures(root, text));
}

} // namespace quorvel::declarations
