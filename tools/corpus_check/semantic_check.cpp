/*
 * Builds the semantic views of a parsed text and checks that the ranges they report agree with the
 * text and with each other. check_semantic parses once and hands the same tree to the model, the
 * outline, the documentation associations and the label contexts, returning at the first failure.
 * For `.sty` and `.cls` files it then walks the commands to compare the provided names with the
 * file name. That last step only fills in fields for the summary and does not fail a file.
 */
#include "semantic_check.hpp"

#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "model/model.hpp"
#include "semantic/define/command_walk.hpp"
#include "semantic/doc.hpp"
#include "semantic/outline.hpp"
#include "semantic/pkgmeta.hpp"
#include "syntax/latex/kind.hpp"

#include <algorithm>
#include <vector>

namespace quorvel::corpus {

namespace {

using tree::TextRange;

std::string show(TextRange range) {
  return std::to_string(range.start()) + ".." + std::to_string(range.end());
}

// The keys of the model are the text at their key ranges.
template <class Records>
std::optional<std::string> check_keys(std::string_view text, const Records& records,
                                      const char* what) {
  for (const auto& record : records) {
    const TextRange r = record.key_range;
    // The end is tested first, because substr throws when the start lies past the end of the text.
    if (r.end() > text.size() || text.substr(r.start(), r.len()) != record.key.view())
      return std::string(what) + " key `" + record.key.str() + "` is not the text at " + show(r);
    // An empty key range may lie outside its record; one that covers text may not.
    if (!record.range.contains_range(r) && !r.is_empty())
      return std::string(what) + " key range " + show(r) + " lies outside " + show(record.range);
  }
  return std::nullopt;
}

// Walks the outline with its own stack, pairing each list of items with the range that must
// enclose it: the root for the top level, the parent item's range below. A list is checked up to
// its end before any of its children.
std::optional<std::string> check_outline(const std::vector<semantic::OutlineItem>& items,
                                         TextRange root) {
  struct Level {
    const std::vector<semantic::OutlineItem>* items;
    TextRange parent;
  };
  std::vector<Level> stack{{&items, root}};
  while (!stack.empty()) {
    // Copied, because pop_back destroys the entry and the loop below pushes new ones. The pointer
    // inside stays valid, since the outline itself is not changed.
    const Level level = stack.back();
    stack.pop_back();
    for (const semantic::OutlineItem& item : *level.items) {
      if (!level.parent.contains_range(item.range))
        return "outline item `" + item.name + "` " + show(item.range) + " lies outside " +
               show(level.parent);
      if (!item.range.contains_range(item.selection_range))
        return "outline item `" + item.name + "` selects " + show(item.selection_range) +
               " outside " + show(item.range);
      if (!item.children.empty()) stack.push_back(Level{&item.children, item.range});
    }
  }
  return std::nullopt;
}

// `array-2016-10-06` gives `array`: the name a dated rollback copy stands for.
std::optional<std::string> undated(const std::string& stem) {
  constexpr std::size_t kDate = 11; // `-2016-10-06`
  // A stem that is nothing but the date is turned down too, so the undated name has at least one
  // character.
  if (stem.size() <= kDate) return std::nullopt;
  const std::string_view date = std::string_view(stem).substr(stem.size() - kDate);
  // In `-2016-10-06` the hyphens stand at 0, 5 and 8, and the rest are digits. The first separator
  // may also be an underscore. Only the shape is tested, not whether the month or day exists.
  const bool dated = (date[0] == '-' || date[0] == '_') && date[5] == '-' && date[8] == '-' &&
                     std::all_of(date.begin() + 1, date.end(),
                                 [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
  if (!dated) return std::nullopt;
  return stem.substr(0, stem.size() - kDate);
}

void check_provides(const tree::SyntaxNode& root, const std::filesystem::path& path,
                    SemanticCheck& out) {
  out.provides_checked = true;
  const std::string stem = path.stem().string();
  const std::string file = path.filename().string();
  semantic::define::CommandWalk walk(root);
  while (walk.next()) {
    const auto name = walk.name();
    if (!name || !name->starts_with("Provides")) continue;
    const auto info = semantic::pkgmeta::read_provides(walk.node());
    // Set before `info` is tested, so a file counts as having such a command even when no name can
    // be read from it.
    if (*name == "ProvidesPackage" || *name == "ProvidesClass" || *name == "ProvidesFile" ||
        name->starts_with("ProvidesExpl"))
      out.has_provides = true;
    if (!info) continue;
    // For `array.sty` both `array` and `array.sty` match. A match ends the walk and outweighs
    // other names seen earlier: main looks at provides_stem before rollback_copy.
    if (info->name == stem || info->name == file) {
      out.provides_stem = true;
      return;
    }
    // A stem without a date gives an empty optional, which equals no name.
    if (undated(stem) == info->name.view()) out.rollback_copy = true;
    // Keeps the first name that did not match, for the MISS line.
    if (out.provides_seen.empty()) out.provides_seen = "`" + info->name.str() + "`";
  }
  if (out.provides_seen.empty()) out.provides_seen = "none";
}

} // namespace

SemanticCheck check_semantic(std::string_view text, const std::filesystem::path& path,
                             discovery::FileKind kind) {
  static const declarations::ResolvedDeclarations kNoConfiguration;
  SemanticCheck out;
  const auto parsed = document::two_pass_parse(text, kNoConfiguration, discovery::at_letter(kind),
                                               discovery::is_dtx(kind));
  const tree::SyntaxNode root = parsed.output.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(root);
  // All five checks run before the loop starts; their order decides which failure is reported.
  // Each is taken by value because the elements of an initializer list are const and could not be
  // moved from.
  for (auto failure :
       {check_keys(text, model.labels, "label"), check_keys(text, model.references, "reference"),
        check_keys(text, model.citations, "citation"),
        check_keys(text, model.glossary_entries, "glossary entry"),
        check_keys(text, model.color_definitions, "colour")}) {
    if (failure) {
      out.failure = std::move(failure);
      return out;
    }
  }
  const std::vector<semantic::OutlineItem> outline = semantic::document_symbols(root);
  if (auto failure = check_outline(outline, root.text_range())) {
    out.failure = std::move(failure);
    return out;
  }
  for (const semantic::doc::DocAssociation& association : semantic::doc::doc_associations(root)) {
    if (!association.range.contains_range(association.name_range)) {
      out.failure = "documented `" + association.name + "` is named outside its range";
      return out;
    }
  }
  // The context is thrown away: the call is made only to see that it returns. An exception from it
  // reaches check_file, which reports the file as failed.
  for (const semantic::LabelDefinition& label : model.labels)
    (void)semantic::label_context(root, label.range.start());
  // For other kinds provides_checked is not set here, and main then leaves the file out of the
  // \Provides... figures.
  if (kind == discovery::FileKind::Sty || kind == discovery::FileKind::Cls)
    check_provides(root, path, out);
  return out;
}

} // namespace quorvel::corpus
