/*
 * Builds a summary of a parsed bibliography: its entries, its @string definitions and the macros
 * its field values use. Model::build walks the root's children once to collect the records, with
 * their flags still false. It then marks duplicate keys and defined macros in separate passes,
 * because the latter needs the complete list of definitions. Names are compared in lower case
 * throughout.
 */
#include "bib/semantic/model.hpp"

#include "syntax/bibtex/nodes.hpp"
#include "unicode/lowercase.hpp"

#include <array>
#include <string_view>

namespace quorvel::bib::semantic {

namespace {

using bib::syntax::kind_of;

// The macros that every BibTeX style defines.
constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

// The macro uses among the direct parts of the entry's field values.
void collect_macro_uses(const tree::SyntaxNode& entry, std::vector<MacroUse>& out) {
  // Only literals directly under the value count; text inside a brace group or quotes lies deeper
  // and is not visited.
  for (const tree::SyntaxNode& field : entry.children()) {
    if (kind_of(field) != SyntaxKind::FIELD) continue;
    const auto value = bib::syntax::Field::value(field);
    if (!value) continue;
    for (const tree::SyntaxNode& part : value->children()) {
      if (kind_of(part) != SyntaxKind::LITERAL) continue;
      if (auto name = bib::syntax::Literal::macro_name(part)) {
        out.push_back(MacroUse{unicode::lowercase_full(name->text), name->range, false});
      }
    }
  }
}

Entry entry_record(const tree::SyntaxNode& node, bib::syntax::NamedRange key) {
  using bib::syntax::Entry;
  const auto type = Entry::type_name(node);
  auto author = Entry::field_value(node, "author");
  // An entry without an author, such as an edited volume, is recorded under its editor.
  if (!author) author = Entry::field_value(node, "editor");
  return {type ? unicode::lowercase_full(*type) : std::string(),
          std::move(key.text),
          Entry::field_value(node, "title"),
          std::move(author),
          key.range,
          node.text_range(),
          false};
}

} // namespace

Model Model::build(const tree::SyntaxNode& root) {
  Model model;
  for (const tree::SyntaxNode& node : root.children()) {
    const SyntaxKind kind = kind_of(node);
    if (kind == SyntaxKind::ENTRY) {
      // An entry without a key gets no record, yet its macro uses are still collected below.
      if (auto key = bib::syntax::Entry::key(node)) {
        model.entries.push_back(entry_record(node, std::move(*key)));
      }
    } else if (kind == SyntaxKind::STRING_ENTRY) {
      if (auto name = bib::syntax::StringEntry::name(node)) {
        model.strings.push_back(StringDef{unicode::lowercase_full(name->text), name->range});
      }
    } else {
      continue;
    }
    collect_macro_uses(node, model.macro_uses);
  }

  std::unordered_set<std::string> keys;
  keys.reserve(model.entries.size());
  for (Entry& entry : model.entries) {
    // The first holder of a key stays unmarked: `Knuth`, `knuth`, `KNUTH` give false, true, true.
    // The entry keeps its key as written.
    entry.duplicate = !keys.insert(unicode::lowercase_full(entry.key)).second;
  }

  // Holds views of the names in model.strings, so that list must not change while the set is in
  // use. As the set is complete before any use is checked, a macro used above its @string still
  // counts as defined.
  std::unordered_set<std::string_view> defined(kMonths.begin(), kMonths.end());
  for (const StringDef& def : model.strings)
    defined.insert(def.name);
  for (MacroUse& use : model.macro_uses)
    use.defined = defined.contains(use.name);
  return model;
}

StringUsage Model::string_usage() const {
  StringUsage usage{strings, {}};
  // Undefined macros and month names go in too; callers match the set against the definitions.
  for (const MacroUse& use : macro_uses)
    usage.used.insert(use.name);
  return usage;
}

} // namespace quorvel::bib::semantic
