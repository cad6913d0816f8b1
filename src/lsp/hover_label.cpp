// Hover over a label: what it labels (a section, float, theorem, equation or item) and the number
// LaTeX gave it.
#include "lsp/aux_labels.hpp"
#include "lsp/capitalize.hpp"
#include "lsp/hover_targets.hpp"
#include "semantic/outline.hpp"

#include <fmt/format.h>
#include <variant>

namespace quorvel::lsp::hover_targets {

namespace {

struct LabelAtCursor {
  std::string_view name;
  tree::TextRange range;
};

// The label definition under the cursor, else the reference. A reference naming several labels
// gives one reference per label with the command's range: the name under the cursor picks its
// own.
std::optional<LabelAtCursor> label_at(const semantic::SemanticModel& model, tree::TextSize offset) {
  for (const semantic::LabelDefinition& definition : model.labels) {
    if (definition.range.contains_inclusive(offset))
      return LabelAtCursor{definition.key, definition.range};
  }
  for (const semantic::LabelReference& reference : model.references) {
    if (reference.key_range.contains_inclusive(offset))
      return LabelAtCursor{reference.key, reference.range};
  }
  for (const semantic::LabelReference& reference : model.references) {
    if (reference.range.contains_inclusive(offset))
      return LabelAtCursor{reference.key, reference.range};
  }
  return std::nullopt;
}

std::optional<tree::TextSize> definition_start(const semantic::SemanticModel& model,
                                               std::string_view name) {
  for (const semantic::LabelDefinition& definition : model.labels) {
    if (std::string_view(definition.key) == name) return definition.range.start();
  }
  return std::nullopt;
}

// What the label labels: in this document when it defines the label and that gives a context,
// else in the first defining document of the project that does.
std::optional<semantic::LabelContext> label_target(const HoverDocument& document,
                                                   std::string_view name) {
  if (const auto start = definition_start(document.model, name)) {
    if (auto context = semantic::label_context(document.root, *start)) return context;
  }
  for (const std::string& path :
       document.snapshot.resolved_labels().definitions(document.path, name)) {
    const auto facts = document.snapshot.latex(path);
    if (!facts) continue;
    const auto start = definition_start(facts->model, name);
    if (!start) continue;
    if (auto context = semantic::label_context(facts->root(), *start)) return context;
  }
  return std::nullopt;
}

// The text followed by the number between `open` and `close`, when there is a number.
std::string with_number(std::string text, const std::optional<std::string>& number,
                        std::string_view open, std::string_view close = {}) {
  if (number) {
    text += open;
    text += *number;
    text += close;
  }
  return text;
}

std::optional<std::string> label_text(const std::optional<semantic::LabelContext>& target,
                                      const std::optional<std::string>& number) {
  if (!target) {
    if (!number) return std::nullopt;
    return fmt::format("Label {}", *number);
  }
  if (const auto* section = std::get_if<semantic::SectionContext>(&*target)) {
    std::string out = with_number("Section", number, " ");
    if (!section->title.empty()) out += fmt::format(" ({})", section->title);
    return out;
  }
  if (const auto* floating = std::get_if<semantic::FloatContext>(&*target)) {
    std::string out = with_number(capitalize_first(floating->environment), number, " ");
    if (floating->caption) out += fmt::format(": {}", *floating->caption);
    return out;
  }
  if (const auto* theorem = std::get_if<semantic::TheoremContext>(&*target)) {
    std::string out = with_number(capitalize_first(theorem->environment), number, " ");
    if (theorem->note) out += fmt::format(" ({})", *theorem->note);
    return out;
  }
  if (std::holds_alternative<semantic::MathContext>(*target)) {
    return with_number("Equation", number, " (", ")");
  }
  return with_number("Item", number, " ");
}

} // namespace

Decision label(const HoverDocument& document, tree::TextSize offset) {
  const std::optional<LabelAtCursor> label = label_at(document.model, offset);
  if (!label) return Decision::answer(std::nullopt);

  const std::optional<semantic::LabelContext> target = label_target(document, label->name);
  std::optional<std::string> number;
  const auto aux = aux_label_numbers(document.snapshot, document.snapshot.resolved_labels(),
                                     document.path, document.build.aux_dir);
  if (aux) {
    if (auto found = aux->label_numbers.find(label->name); found != aux->label_numbers.end()) {
      number = found->second;
    }
  }
  std::optional<std::string> text = label_text(target, number);
  if (!text) return Decision::answer(std::nullopt);
  return Decision::answer(HoverText{std::move(*text), label->range});
}

} // namespace quorvel::lsp::hover_targets
