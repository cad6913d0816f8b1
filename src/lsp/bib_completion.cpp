/*
 * Works out what may be typed at a position in a BibTeX text and lists the matching names. The
 * text is parsed once, and both the cursor's context and the model of defined strings come from
 * that tree. The context is sought first in a word under the cursor, then in the last punctuation
 * before it; it carries the typed prefix and, for field names, the entry's type and the fields
 * already there. The item step then picks the names for that context, filters them by prefix and
 * returns them sorted.
 */
#include "lsp/bib_completion.hpp"

#include "bib/parse.hpp"
#include "bib/semantic/field_db.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "unicode/lowercase.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

namespace quorvel::lsp {

namespace {

using bib::SyntaxKind;
using tree::SyntaxNode;
using tree::SyntaxToken;
using tree::TextSize;

bool is_entry_kind(SyntaxKind kind) {
  return kind == SyntaxKind::ENTRY || kind == SyntaxKind::STRING_ENTRY ||
         kind == SyntaxKind::PREAMBLE_ENTRY || kind == SyntaxKind::COMMENT_ENTRY;
}

BibCompletionContext field_name_context(const SyntaxNode& entry, std::string prefix,
                                        const std::optional<SyntaxNode>& typed_field) {
  // The type is lower-cased for the database lookup, so `@ARTICLE` is looked up as `article`; an
  // entry without a type name leaves it unset.
  BibCompletionContext context{BibContextKind::FieldName, std::move(prefix), std::nullopt, {}};
  if (const auto type = bib::syntax::Entry::type_name(entry))
    context.entry_type = unicode::lowercase_full(*type);
  context.field_names = other_field_names(entry, typed_field);
  return context;
}

// A word being typed: an entry type, a field name or a bare value.
std::optional<BibCompletionContext> word_context(const SyntaxToken& token, TextSize offset) {
  if (bib::syntax::kind_of(token) != SyntaxKind::WORD) return std::nullopt;
  const tree::TextRange range = token.text_range();
  // A cursor just before the word does not count as typing it, but one just after does. For a word
  // at 10 to 15, offset 12 gives its first two bytes as prefix, 15 gives the whole word, and 10
  // gives no context.
  if (!(range.start() < offset && offset <= range.end())) return std::nullopt;
  std::string prefix(token.text().substr(0, offset - range.start()));
  const SyntaxNode& parent = token.parent();
  switch (bib::syntax::kind_of(parent)) {
  case SyntaxKind::ENTRY_TYPE:
    return BibCompletionContext{BibContextKind::EntryType, std::move(prefix), std::nullopt, {}};
  case SyntaxKind::FIELD_NAME: {
    const std::optional<SyntaxNode> entry = enclosing_bib_entry(token);
    // Field names are offered only in regular entries, not in a string, preamble or comment entry.
    if (!entry || bib::syntax::kind_of(*entry) != SyntaxKind::ENTRY) return std::nullopt;
    // The parent of the name node is the field being typed. It is left out of the fields already
    // present, or a fully typed name would rule itself out.
    return field_name_context(*entry, std::move(prefix), parent.parent());
  }
  case SyntaxKind::LITERAL: {
    // A literal counts as a bare value only directly under a value node; elsewhere no completion
    // is offered.
    const std::optional<SyntaxNode> value = parent.parent();
    if (!value || bib::syntax::kind_of(*value) != SyntaxKind::VALUE) return std::nullopt;
    return BibCompletionContext{BibContextKind::Value, std::move(prefix), std::nullopt, {}};
  }
  default:
    return std::nullopt;
  }
}

// Right after "@", a ",", or a "=" (white space in between does not matter; anything else does).
std::optional<BibCompletionContext> punctuation_context(const SyntaxToken& token, TextSize offset) {
  if (bib::syntax::kind_of(token) == SyntaxKind::AT && token.text_range().end() == offset &&
      is_entry_kind(bib::syntax::kind_of(token.parent())))
    return BibCompletionContext{BibContextKind::EntryType, "", std::nullopt, {}};

  const std::optional<SyntaxNode> entry = enclosing_bib_entry(token);
  if (!entry) return std::nullopt;
  std::optional<SyntaxToken> last;
  // Tokens come in document order, so the loop ends at the first one that reaches past the cursor,
  // and `last` is the last non-blank token that is complete before it. After `title = ` that is
  // the `=`, whatever follows the cursor.
  for (const tree::SyntaxElement& element : entry->descendants_with_tokens()) {
    const SyntaxToken* candidate = element.as_token();
    if (candidate == nullptr) continue;
    if (candidate->text_range().end() > offset) break;
    const SyntaxKind kind = bib::syntax::kind_of(*candidate);
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) last = *candidate;
  }
  if (!last) return std::nullopt;
  const SyntaxKind kind = bib::syntax::kind_of(*last);
  // A comma counts only in a regular entry, where a field name can follow. The `=` below is
  // accepted in every entry kind, so string definitions get values too.
  if (kind == SyntaxKind::COMMA && bib::syntax::kind_of(*entry) == SyntaxKind::ENTRY)
    return field_name_context(*entry, "", std::nullopt);
  if (kind == SyntaxKind::EQ)
    return BibCompletionContext{BibContextKind::Value, "", std::nullopt, {}};
  return std::nullopt;
}

// Names that start with a prefix, sorted by bytes without duplicates.
class PassingNames {
public:
  explicit PassingNames(std::string_view prefix) : prefix_(prefix) {}
  void add(std::string_view name) {
    // An empty prefix lets every name through, as happens right after punctuation.
    if (name.starts_with(prefix_)) names_.emplace_back(name);
  }
  std::vector<std::string>& sorted() {
    // `unique` removes only neighbouring duplicates, so the sort has to come first. A document
    // that defines its own string `jan` thus gets one `jan`, not a second from the month list.
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    return names_;
  }

private:
  std::string_view prefix_;
  std::vector<std::string> names_;
};

} // namespace

std::optional<SyntaxNode> enclosing_bib_entry(const SyntaxToken& token) {
  // The walk goes outward from the token, so the innermost entry is returned.
  for (const SyntaxNode& node : token.ancestors())
    if (is_entry_kind(bib::syntax::kind_of(node))) return node;
  return std::nullopt;
}

std::vector<std::string> other_field_names(const SyntaxNode& entry,
                                           const std::optional<SyntaxNode>& excluded) {
  std::vector<std::string> names;
  for (const SyntaxNode& child : entry.children()) {
    // Children that are not fields are passed over. The names are lower-cased, so a `Title` in the
    // text counts as `title` when present fields are ruled out.
    if (!bib::syntax::Field::cast(child) || (excluded && child == *excluded)) continue;
    if (const auto name = bib::syntax::Field::name_text(child))
      names.push_back(unicode::lowercase_full(*name));
  }
  return names;
}

BibCompletionContext bib_completion_context(const SyntaxNode& root, std::size_t offset) {
  // Clamping keeps a huge offset past the end; a plain cast could wrap it to a small position
  // inside the text.
  const auto at =
      static_cast<TextSize>(std::min<std::size_t>(offset, std::numeric_limits<TextSize>::max()));
  const SyntaxNode::TokenAtOffset tokens = root.token_at_offset(at);
  if (tokens.is_none()) return {};
  const bool two = tokens.kind() == SyntaxNode::TokenAtOffset::Kind::Between;
  // Words go before punctuation. With the cursor inside `author` after a comma, the punctuation
  // scan would stop at the comma and report a field name with an empty prefix, losing the typed
  // `au`.
  if (auto context = word_context(tokens.left(), at)) return std::move(*context);
  if (two)
    if (auto context = word_context(tokens.right(), at)) return std::move(*context);
  if (auto context = punctuation_context(tokens.left(), at)) return std::move(*context);
  if (two)
    if (auto context = punctuation_context(tokens.right(), at)) return std::move(*context);
  return {};
}

std::vector<CompletionItem> bib_completion_items(const BibCompletionContext& context,
                                                 const bib::semantic::Model& model) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::string prefix = unicode::lowercase_full(context.prefix);
  const bib::BibFieldDb& database = bib::BibFieldDb::builtin();
  // `names` keeps only a view of `prefix`, so that string must outlive it and stay unchanged.
  PassingNames names(prefix);
  int kind = 0;
  switch (context.kind) {
  case BibContextKind::None:
    return {};
  case BibContextKind::EntryType:
    kind = item_kind::kStruct;
    for (const std::string_view name : {"string", "comment", "preamble"})
      names.add(name);
    for (const auto& [name, type] : database.entry_types())
      names.add(name.view());
    break;
  case BibContextKind::FieldName: {
    kind = item_kind::kField;
    const bib::BibEntryType* type =
        context.entry_type ? database.entry_type(*context.entry_type) : nullptr;
    // Only the exact name is tested, so each name of a requirement is offered or dropped by
    // itself, whatever its companions do.
    const auto add_absent = [&](std::string_view name) {
      if (std::find(context.field_names.begin(), context.field_names.end(), name) ==
          context.field_names.end())
        names.add(name);
    };
    // A missing or unknown entry type gives a null `type`, and all fields of the database are
    // offered instead of the type's own.
    if (type != nullptr) {
      for (const bib::BibRequirement& requirement : type->required)
        for (const tree::CompactString& name : requirement.names)
          add_absent(name.view());
      for (const tree::CompactString& name : type->optional)
        add_absent(name.view());
    } else {
      for (const auto& [name, field] : database.fields())
        add_absent(name.view());
    }
    break;
  }
  case BibContextKind::Value:
    kind = item_kind::kConstant;
    for (const bib::semantic::StringDef& string : model.strings)
      names.add(string.name);
    for (const std::string_view month : kMonths)
      names.add(month);
    break;
  }
  std::vector<CompletionItem> items;
  // The strings are moved out of `names`, which must not be read again afterwards.
  for (std::string& name : names.sorted())
    items.push_back(item_of(std::move(name), kind));
  return items;
}

} // namespace quorvel::lsp

namespace quorvel::lsp {

std::vector<CompletionItem> bib_completion(std::string_view text, std::size_t offset) {
  const bib::Parse parse = bib::parse(text);
  const tree::SyntaxNode root = parse.syntax();
  return bib_completion_items(bib_completion_context(root, offset),
                              bib::semantic::Model::build(root));
}

} // namespace quorvel::lsp
