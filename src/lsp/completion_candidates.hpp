#pragma once

#include "declarations/resolved.hpp"
#include "lsp/completion_context.hpp"
#include "lsp/completion_item.hpp"
#include "model/model.hpp"
#include "semantic/signature.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The names that LaTeX completion offers in a context, before they become items.
namespace quorvel::lsp {

enum class CandidateKind : std::uint8_t {
  Command = 0,
  Environment = 1,
  Label = 2,
  PackageOrClass = 3,
  Color = 4,
  ColorModel = 5,
  TikzLibrary = 6,
  ArgumentValue = 7,
};

struct CompletionCandidate {
  std::string label;
  std::optional<std::string> insert_text;
  bool snippet = false; // the insert text holds tab stops
  CandidateKind kind = CandidateKind::Command;

  friend bool operator==(const CompletionCandidate&, const CompletionCandidate&) = default;
};

// The candidates of a context whose names start with its prefix (bytes compared exactly).
// Commands, environments, labels and colours come sorted by bytes without duplicates; the
// compiled-in lists (colour models, libraries, packages, classes, argument values) keep their
// stored order. Citations, glossary keys, file paths and `None` have no candidates here.
std::vector<CompletionCandidate>
completion_candidates(const CompletionContext& context, const semantic::SignatureDb& signatures,
                      const semantic::SemanticModel& model,
                      const declarations::ResolvedDeclarations& declarations);

// The item of a candidate. With the path of the document (known when its URI is a `file:`
// URI), commands and environments carry the resolve data that names them and the document.
CompletionItem completion_item_from_candidate(CompletionCandidate candidate,
                                              const std::optional<std::string>& document_path);

} // namespace quorvel::lsp
