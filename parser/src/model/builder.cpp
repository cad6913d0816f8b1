/*
 * Turns a syntax tree into the semantic model in one preorder walk. Each command passes a cheap
 * name filter, then an ordered classification that gives it one role; the role decides whether
 * package metadata is read or the keys of the first group are split and recorded. Environments can
 * add labels through their options. Labels and references are matched only after the walk, because
 * a reference may stand before its label. The walk fills one model that is moved out at the end,
 * so a builder serves a single run.
 */
#include "model/model.hpp"
#include "semantic/define/command_walk.hpp"
#include "semantic/green_names.hpp"
#include "semantic/label_option.hpp"
#include "semantic/name_filter.hpp"
#include "semantic/node_walk.hpp"
#include "semantic/optional_argument.hpp"
#include "semantic/signature.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <unordered_set>

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;
using tree::TextSize;

// What a command records, by the first rule of the builder that matches.
enum class Role : std::uint8_t {
  None,
  Label,
  Reference,
  Glossary,
  Color,
  Citation,
  Provides,
  NeedsFormat,
  DeclareOption,
};

// `kind` holds a value of the enum that belongs to `role` (reference, glossary, colour or citation
// kind) and is 0 for the other roles, so it may be cast back only after `role` has been checked.
struct Classified {
  Role role = Role::None;
  std::uint8_t kind = 0;
};

// The commands that this builder knows by name, beside the reference, citation and glossary
// tables.
struct OwnName {
  std::string_view name;
  Role role;
  std::uint8_t kind;
};
// The name filter is filled from this table too, so a new entry here needs no second registration.
constexpr OwnName kOwnNames[] = {
    {"label", Role::Label, 0},
    {"definecolor", Role::Color, static_cast<std::uint8_t>(ColorDefinitionKind::Definecolor)},
    {"providecolor", Role::Color, static_cast<std::uint8_t>(ColorDefinitionKind::Providecolor)},
    {"colorlet", Role::Color, static_cast<std::uint8_t>(ColorDefinitionKind::Colorlet)},
    {"ProvidesPackage", Role::Provides, 0},
    {"ProvidesClass", Role::Provides, 0},
    {"ProvidesFile", Role::Provides, 0},
    {"ProvidesExplPackage", Role::Provides, 0},
    {"ProvidesExplClass", Role::Provides, 0},
    {"ProvidesExplFile", Role::Provides, 0},
    {"NeedsTeXFormat", Role::NeedsFormat, 0},
    {"DeclareOption", Role::DeclareOption, 0},
};

Classified own_role(std::string_view name) {
  for (const OwnName& own : kOwnNames) {
    if (own.name == name) return {own.role, own.kind};
  }
  return {};
}

// `name` as written; `effective` is its `like` target, or the name itself. References and
// citations follow the target; everything else is matched by the name as written.
Classified classify(std::string_view name, std::string_view effective) {
  // The order of the tests settles names that match twice. A `label` declared like `ref` stays a
  // label, while a `definecolor` declared like `ref` becomes a reference, since only the label
  // test comes before the reference test.
  const Classified own = own_role(name);
  if (own.role == Role::Label) return own;
  if (const ReferenceKind kind = reference_kind(effective); kind != ReferenceKind::None)
    return {Role::Reference, static_cast<std::uint8_t>(kind)};
  if (const GlossaryEntryKind kind = glossary_definition_kind(name);
      kind != GlossaryEntryKind::None)
    return {Role::Glossary, static_cast<std::uint8_t>(kind)};
  if (own.role == Role::Color) return own;
  if (const CitationKind kind = citation_kind(effective); kind != CitationKind::None)
    return {Role::Citation, static_cast<std::uint8_t>(kind)};
  // What is left is a `Provides...`, `NeedsTeXFormat` or `DeclareOption` command, or no role at
  // all.
  return own;
}

// Rules out most commands of a document before the exact tables are asked.
const NameFilter& recorded_names() {
  // Built once, on first use. Each name that `classify` accepts as written must be in it: a
  // missing one would be dropped in `command` without any sign. A false hit costs only the exact
  // lookup.
  static const NameFilter filter = [] {
    NameFilter f;
    for (const std::string_view name : classified_names())
      f.add(name);
    for (const OwnName& own : kOwnNames)
      f.add(own.name);
    return f;
  }();
  return filter;
}

class Builder {
public:
  // Only a reference to the declarations is kept, so they must outlive the builder.
  explicit Builder(const declarations::ResolvedDeclarations& declarations)
      : declarations_(declarations), has_aliases_(!declarations.like_targets.empty()),
        filter_(recorded_names()) {}

  SemanticModel run(const tree::SyntaxNode& root) {
    NodeWalk walk(root);
    while (walk.next()) {
      // A node is handled on entry alone, so it is recorded once and an outer command comes before
      // those nested in it.
      if (!walk.entering()) continue;
      const SyntaxKind kind = walk.kind();
      if (kind == SyntaxKind::COMMAND) {
        command(walk);
      } else if (kind == SyntaxKind::BEGIN) {
        begin(walk);
      }
    }
    resolve();
    return std::move(model_);
  }

private:
  void command(NodeWalk& walk) {
    const std::optional<std::string_view> name = define::green_command_name(walk.green());
    if (!name) return;
    std::string_view effective = *name;
    // An alias is noted as soon as its target is tracked, before its arguments are read, so one
    // without a group still counts as used.
    if (has_aliases_) {
      if (const std::optional<std::string_view> target = declarations_.like_target(*name)) {
        effective = *target;
        if (is_tracked_command(*target)) model_.alias_commands.emplace(*name);
      }
    }
    // The filter knows only names as written. A command with a different target must skip it, or
    // an alias such as `myref` for `ref` would be thrown away here.
    if (effective == *name && !filter_.may_contain(*name)) return;
    const Classified c = classify(*name, effective);
    switch (c.role) {
    case Role::None:
      return;
    case Role::Provides:
      if (!model_.package_info) model_.package_info = pkgmeta::read_provides(walk.cursor());
      return;
    case Role::NeedsFormat:
      if (!model_.format_requirement)
        model_.format_requirement = pkgmeta::read_needs_format(walk.cursor());
      return;
    case Role::DeclareOption:
      if (auto option = pkgmeta::read_declare_option(walk.cursor()))
        model_.declared_options.push_back(std::move(*option));
      return;
    default:
      keys(walk.cursor(), *name, c);
      return;
    }
  }

  // The keys of a label, reference, glossary, colour or citation command.
  void keys(const tree::SyntaxNode& node, std::string_view name, Classified c) {
    const auto group = syntax::Command::group_text_with_range(node, 0);
    if (!group) return;
    const std::string& text = group->second;
    const TextSize offset = group->first.start();
    // A lone star, with or without white space around it, sets the flag and records no citation,
    // so `*` does not show up as a key.
    if (c.role == Role::Citation && c.kind == static_cast<std::uint8_t>(CitationKind::Nocite) &&
        unicode::trim_white_space(text) == "*") {
      model_.nocite_all = true;
      return;
    }
    // Labels, colours and glossary entries keep their commas: `\label{a,b}` defines the single key
    // `a,b`, while `\cite{a,b}` cites two.
    const bool at_commas =
        c.role == Role::Citation ||
        (c.role == Role::Reference && splits_keys_at_commas(static_cast<ReferenceKind>(c.kind)));
    const std::vector<SplitKey> found = split_keys(text, offset, at_commas);
    if (found.empty()) return;
    const TextRange whole = node.text_range();
    const TextRange head = c.role == Role::Reference || c.role == Role::Citation
                               ? whole
                               : syntax::Command::head_range(node);
    // Records from one command share its range and differ in `key_range`. The `false` flags of
    // labels and references are provisional until `resolve`.
    for (const SplitKey& key : found) {
      const CompactString k(key.text);
      switch (c.role) {
      case Role::Label:
        model_.labels.push_back(LabelDefinition{k, head, key.range, false});
        break;
      case Role::Reference:
        model_.references.push_back(
            LabelReference{whole, key.range, k, static_cast<ReferenceKind>(c.kind), false});
        break;
      case Role::Glossary:
        model_.glossary_entries.push_back(
            GlossaryEntryDefinition{k, head, key.range, static_cast<GlossaryEntryKind>(c.kind)});
        break;
      case Role::Color:
        model_.color_definitions.push_back(
            ColorDefinition{k, head, key.range, static_cast<ColorDefinitionKind>(c.kind)});
        break;
      case Role::Citation:
        model_.citations.push_back(CitationUse{k, CompactString(name), whole, key.range});
        break;
      default:
        break;
      }
    }
  }

  void begin(NodeWalk& walk) {
    const EnvironmentSignature* signature = environment_signature(walk);
    // The options are read only for environments whose signature names a label key; an unknown
    // environment adds nothing.
    if (!signature || !signature->label_key) return;
    const std::optional<std::vector<tree::SyntaxElement>> argument =
        optional_argument(walk.cursor());
    if (!argument) return;
    if (std::optional<OptionLabel> label = read_option_label(*argument)) {
      model_.labels.push_back(
          LabelDefinition{std::move(label->key), label->range, label->key_range, false});
    }
  }

  // The signature of the environment a BEGIN node opens. An environment name written as one
  // word is looked up without a cursor; every other form goes through the general lookup.
  const EnvironmentSignature* environment_signature(NodeWalk& walk) {
    if (const auto name = single_word_name(walk.green()))
      return resolve_environment(declarations_.signatures, *name);
    return declarations_.signatures.environment_of(walk.cursor());
  }

  // Which labels are referenced and which references resolve, within the document.
  void resolve() {
    if (model_.labels.empty() && model_.references.empty()) return;
    // Both sets hold views into keys owned by the model, so neither list may grow or shrink while
    // they are in use.
    std::unordered_set<std::string_view> defined;
    defined.reserve(model_.labels.size());
    for (const LabelDefinition& label : model_.labels)
      defined.insert(label.key.view());
    std::unordered_set<std::string_view> referenced;
    // With labels a, a, b and references a, c, the first reference resolves and c does not; then
    // both a labels become referenced and b stays unreferenced. Unresolved keys are not collected,
    // as no label could match them.
    for (LabelReference& reference : model_.references) {
      reference.resolved = defined.contains(reference.key.view());
      if (reference.resolved) referenced.insert(reference.key.view());
    }
    for (LabelDefinition& label : model_.labels)
      label.referenced = referenced.contains(label.key.view());
  }

  const declarations::ResolvedDeclarations& declarations_;
  const bool has_aliases_;
  const NameFilter& filter_;
  SemanticModel model_;
};

} // namespace

SemanticModel build_model(const tree::SyntaxNode& root,
                          const declarations::ResolvedDeclarations& declarations) {
  return Builder(declarations).run(root);
}

SemanticModel SemanticModel::build(const tree::SyntaxNode& root,
                                   const declarations::ResolvedDeclarations& declarations) {
  return build_model(root, declarations);
}

SemanticModel SemanticModel::build_default(const tree::SyntaxNode& root) {
  // Static because the builder keeps a reference; all default builds share this one empty
  // instance.
  static const declarations::ResolvedDeclarations kEmpty;
  return build_model(root, kEmpty);
}

bool SemanticModel::is_semantic_command(std::string_view name) const {
  // The answer depends on the document: an alias that is declared but not used in it gives false.
  return is_tracked_command(name) || alias_commands.contains(name);
}

// The returned keys are views into `text`, which must outlive them; the builder copies each into
// its record.
std::vector<SplitKey> split_keys(std::string_view text, tree::TextSize offset, bool at_commas) {
  std::vector<SplitKey> out;
  const auto add = [&](std::size_t start, std::size_t end) {
    const std::string_view piece = text.substr(start, end - start);
    const std::string_view key = unicode::trim_white_space(piece);
    if (key.empty()) return;
    // The pointer difference is the white space trimmed in front. For " a, b" at offset 10, the
    // second piece starts at 3 and loses one byte, so b gets the range 14 to 15.
    const auto key_start =
        offset + static_cast<TextSize>(start) + static_cast<TextSize>(key.data() - piece.data());
    out.push_back(
        SplitKey{key, TextRange(key_start, key_start + static_cast<TextSize>(key.size()))});
  };
  if (!at_commas) {
    add(0, text.size());
    return out;
  }
  std::size_t start = 0;
  for (std::size_t comma = text.find(','); comma != std::string_view::npos;
       comma = text.find(',', start)) {
    add(start, comma);
    start = comma + 1;
  }
  // The piece after the last comma, or the whole text when there is none; after a trailing comma
  // it is empty and `add` drops it.
  add(start, text.size());
  return out;
}

} // namespace quorvel::semantic
