#pragma once

#include "declarations/resolved.hpp"
#include "semantic/pkgmeta.hpp"
#include "semantic/reference_tables.hpp"
#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

// What one LaTeX document means, as far as the linter, the project model and the language
// server ask: the labels it defines, the references and citations it makes, the glossary
// entries and colours it defines, what a package declares about itself, which user-declared
// aliases of reference and citation commands it uses, and whether it cites everything. Built
// from the syntax tree in one preorder walk; an immutable value afterwards.
// The model reads the declarations of the configuration, which build on the signature
// database of semantic/, so it lives in a folder above both but keeps the semantic namespace.
namespace quorvel::semantic {

using tree::CompactString;
using tree::TextRange;

struct LabelDefinition {
  CompactString key; // trimmed of Unicode white space
  TextRange range;   // `\label` up to its first group's end, or the `label=...` entry
  TextRange key_range;
  bool referenced = false; // a reference of the same document names the key

  friend bool operator==(const LabelDefinition&, const LabelDefinition&) = default;
};

struct LabelReference {
  TextRange range; // the whole command
  TextRange key_range;
  CompactString key;
  ReferenceKind kind = ReferenceKind::Ref; // for an alias, the kind of its target
  bool resolved = false;                   // a label of the same document has the key

  friend bool operator==(const LabelReference&, const LabelReference&) = default;
};

struct CitationUse {
  CompactString key;
  CompactString command; // as written (an alias, not its target), without backslash
  TextRange range;       // the whole command
  TextRange key_range;

  friend bool operator==(const CitationUse&, const CitationUse&) = default;
};

struct GlossaryEntryDefinition {
  CompactString key;
  TextRange range; // the command up to its first group's end
  TextRange key_range;
  GlossaryEntryKind kind = GlossaryEntryKind::Entry;

  friend bool operator==(const GlossaryEntryDefinition&, const GlossaryEntryDefinition&) = default;
};

enum class ColorDefinitionKind : std::uint8_t { Definecolor = 0, Providecolor = 1, Colorlet = 2 };

struct ColorDefinition {
  CompactString key; // the colour name
  TextRange range;   // the command up to its first group's end
  TextRange key_range;
  ColorDefinitionKind kind = ColorDefinitionKind::Definecolor;

  friend bool operator==(const ColorDefinition&, const ColorDefinition&) = default;
};

using pkgmeta::DeclaredOption;
using pkgmeta::FormatRequirement;
using pkgmeta::PackageInfo;

// Every list is in document order.
struct SemanticModel {
  std::vector<LabelDefinition> labels;
  std::vector<LabelReference> references;
  std::vector<CitationUse> citations; // one element per cited key
  std::vector<GlossaryEntryDefinition> glossary_entries;
  std::vector<ColorDefinition> color_definitions;
  std::vector<DeclaredOption> declared_options;
  std::optional<PackageInfo> package_info;             // the first `\Provides...` that yields one
  std::optional<FormatRequirement> format_requirement; // the first `\NeedsTeXFormat` likewise
  // Commands used in the document that the declarations make aliases (`like`) of a tracked
  // command, in byte order.
  std::set<CompactString, declarations::NameLess> alias_commands;
  bool nocite_all = false; // the document has `\nocite{*}`

  // The model of a document (its ROOT node) under its declarations, whose `like` targets make
  // user commands count as the reference or citation commands they name. Never fails.
  static SemanticModel build(const tree::SyntaxNode& root,
                             const declarations::ResolvedDeclarations& declarations);
  // The model under empty declarations: only built-in signatures, no aliases.
  static SemanticModel build_default(const tree::SyntaxNode& root);

  // The command is tracked by the model, or one of the document's aliases of such a command.
  bool is_semantic_command(std::string_view name) const;

  friend bool operator==(const SemanticModel&, const SemanticModel&) = default;
};

SemanticModel build_model(const tree::SyntaxNode& root,
                          const declarations::ResolvedDeclarations& declarations);

// One key of an argument text with its document range.
struct SplitKey {
  std::string_view text;
  TextRange range;

  friend bool operator==(const SplitKey&, const SplitKey&) = default;
};

// The keys of an argument text whose first byte lies at document offset `offset`: cut at every
// comma when `at_commas` (no nesting or escapes), else the whole text as one key. Each key is
// trimmed of Unicode white space; empty keys are left out.
std::vector<SplitKey> split_keys(std::string_view text, tree::TextSize offset, bool at_commas);

} // namespace quorvel::semantic
