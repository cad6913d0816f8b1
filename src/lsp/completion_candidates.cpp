/*
 * Produces the names that fit a completion context and turns a single candidate into a protocol
 * item. The context kind selects the sources. Names that may come from several places pass through
 * SortedNames, which filters, sorts and removes repeats, while a single ready-made list is only
 * filtered and keeps its order. Environment names under `\begin` also get a snippet as their
 * insert text.
 */
#include "lsp/completion_candidates.hpp"

#include "lsp/completion_resolve_data.hpp"
#include "semantic/catalogue_names.hpp"
#include "semantic/completion.hpp"

#include <algorithm>
#include <span>
#include <string_view>

namespace quorvel::lsp {

namespace {

// Names gathered from several sources, kept only when they start with the prefix, then
// sorted by bytes without duplicates.
class SortedNames {
public:
  explicit SortedNames(std::string_view prefix) : prefix_(prefix) {}

  void add(std::string_view name) {
    // An empty prefix lets every name through, so a cursor with nothing typed yet gets the full
    // list.
    if (name.starts_with(prefix_)) names_.emplace_back(name);
  }

  // Callable only on an object being given up, as in std::move(names).take(), because it moves the
  // collected names out.
  std::vector<std::string> take() && {
    std::sort(names_.begin(), names_.end());
    // std::unique removes only neighbours that are equal, so the sort has to come first: b, a, b
    // becomes a, b, b and then a, b.
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    return std::move(names_);
  }

private:
  // A view and not a copy, so the text of the prefix must outlive this object.
  std::string_view prefix_;
  std::vector<std::string> names_;
};

// Keeps the order of `names` and moves each string into its label. No insert text is set.
std::vector<CompletionCandidate> of_names(std::vector<std::string> names, CandidateKind kind) {
  std::vector<CompletionCandidate> candidates;
  candidates.reserve(names.size());
  for (std::string& name : names)
    candidates.push_back(CompletionCandidate{std::move(name), std::nullopt, false, kind});
  return candidates;
}

// A template so that lists of different element types can share it; an element only has to convert
// to a string view. Repeats in the list are kept.
template <class Names>
std::vector<CompletionCandidate> in_stored_order(const Names& names, std::string_view prefix,
                                                 CandidateKind kind) {
  std::vector<CompletionCandidate> candidates;
  for (const auto& name : names) {
    const std::string_view view(name);
    if (view.starts_with(prefix))
      candidates.push_back(CompletionCandidate{std::string(view), std::nullopt, false, kind});
  }
  return candidates;
}

std::vector<CompletionCandidate>
command_candidates(std::string_view prefix, const semantic::SignatureDb& signatures,
                   const declarations::ResolvedDeclarations& declarations) {
  // The four sources can name the same command, for instance when a document defines one that the
  // built-in table also has. SortedNames reduces those to one entry.
  SortedNames names(prefix);
  for (const auto& entry : semantic::SignatureDb::builtin().commands())
    names.add(entry.name);
  for (const auto& [name, signature] : signatures.commands())
    names.add(name.view());
  for (const auto& [name, target] : declarations.like_targets)
    names.add(name.view());
  for (std::size_t i = 0; i < semantic::catalogue::command_count(); ++i)
    names.add(semantic::catalogue::command_name(i));
  return of_names(std::move(names).take(), CandidateKind::Command);
}

// Under `\begin` the name comes with the lines that close the environment again.
std::string environment_snippet(std::string_view name) {
  // The text goes in after a `\begin{` that is already typed. For "itemize" the result is
  // "itemize}", a line with a tab and the tab stop $0, then "\end{itemize}". The first closing
  // brace therefore ends the `\begin` group, and $0 leaves the cursor in the body.
  std::string snippet(name);
  snippet += "}\n\t$0\n\\end{";
  snippet += name;
  snippet += '}';
  return snippet;
}

std::vector<CompletionCandidate> environment_candidates(const CompletionContext& context,
                                                        const semantic::SignatureDb& signatures) {
  SortedNames names(context.prefix);
  for (const auto& entry : semantic::SignatureDb::builtin().environments())
    names.add(entry.name);
  for (const auto& [name, signature] : signatures.environments())
    names.add(name.view());
  for (std::size_t i = 0; i < semantic::catalogue::environment_count(); ++i)
    names.add(semantic::catalogue::environment_name(i));
  std::vector<CompletionCandidate> candidates =
      of_names(std::move(names).take(), CandidateKind::Environment);
  // Under `\end` the plain name is enough, since the environment has already been opened. The
  // candidates then stay without insert text.
  if (!context.is_end)
    for (CompletionCandidate& candidate : candidates) {
      candidate.insert_text = environment_snippet(candidate.label);
      candidate.snippet = true;
    }
  return candidates;
}

} // namespace

std::vector<CompletionCandidate>
completion_candidates(const CompletionContext& context, const semantic::SignatureDb& signatures,
                      const semantic::SemanticModel& model,
                      const declarations::ResolvedDeclarations& declarations) {
  namespace lists = semantic::completion;
  const std::string_view prefix = context.prefix;
  // Each kind leads to its own sources, and the kinds without candidates are listed instead of
  // left to a default, so that a compiler can warn when a new kind is not handled.
  switch (context.kind) {
  case ContextKind::Command:
    return command_candidates(prefix, signatures, declarations);
  case ContextKind::Environment:
    return environment_candidates(context, signatures);
  case ContextKind::Label: {
    SortedNames names(prefix);
    for (const semantic::LabelDefinition& label : model.labels)
      names.add(label.key.view());
    return of_names(std::move(names).take(), CandidateKind::Label);
  }
  // Joins the built-in colour names with those the document defines, so a colour redefined under a
  // built-in name shows up once.
  case ContextKind::Color: {
    SortedNames names(prefix);
    for (const std::string_view name : lists::color_names())
      names.add(name);
    for (const semantic::ColorDefinition& color : model.color_definitions)
      names.add(color.key.view());
    return of_names(std::move(names).take(), CandidateKind::Color);
  }
  case ContextKind::ColorModel:
    return in_stored_order(lists::color_models(), prefix, CandidateKind::ColorModel);
  case ContextKind::TikzLibrary:
    return in_stored_order(context.libraries == TikzLibraryList::Tikz ? lists::tikz_libraries()
                                                                      : lists::pgf_libraries(),
                           prefix, CandidateKind::TikzLibrary);
  // Only `Class` selects the class list; any other value of `files` gives packages.
  case ContextKind::PackageOrClass:
    return in_stored_order(context.files == FileCompletionKind::Class ? lists::class_names()
                                                                      : lists::package_names(),
                           prefix, CandidateKind::PackageOrClass);
  case ContextKind::ArgumentValue:
    return in_stored_order(context.values, prefix, CandidateKind::ArgumentValue);
  case ContextKind::Citation:
  case ContextKind::GlossaryKey:
  case ContextKind::FilePath:
  case ContextKind::None:
    break;
  }
  return {};
}

CompletionItem completion_item_from_candidate(CompletionCandidate candidate,
                                              const std::optional<std::string>& document_path) {
  // Indexed by the number of the CandidateKind, so the entries must follow the order of that enum:
  // Label is 2 and gives kReference, Color is 4 and gives kColor. A new kind needs an entry at its
  // own number, or the lookup below reads the wrong item kind or runs past the end.
  static constexpr int kItemKinds[] = {
      item_kind::kFunction, item_kind::kClass,      item_kind::kReference, item_kind::kModule,
      item_kind::kColor,    item_kind::kEnumMember, item_kind::kModule,    item_kind::kEnumMember,
  };
  CompletionItem item;
  item.kind = kItemKinds[static_cast<std::size_t>(candidate.kind)];
  // The format is left unset for plain names, and to_json then omits the field.
  if (candidate.snippet) item.insert_text_format = kSnippetFormat;
  item.insert_text = std::move(candidate.insert_text);
  if (document_path &&
      (candidate.kind == CandidateKind::Command || candidate.kind == CandidateKind::Environment)) {
    const CompletionResolveData data =
        candidate.kind == CandidateKind::Command
            ? CompletionResolveData{CompletionResolveData::Command{candidate.label, *document_path}}
            : CompletionResolveData{
                  CompletionResolveData::Environment{candidate.label, *document_path}};
    item.data = data.to_value();
  }
  // The label is moved out only now because the resolve data above still copies it.
  item.label = std::move(candidate.label);
  return item;
}

} // namespace quorvel::lsp
