#pragma once

#include "lsp/messages.hpp"
#include "text/position.hpp"

#include <optional>
#include <string>
#include <vector>

// The typed structures of the protocol that the server sends, with their JSON forms.
namespace quorvel::lsp {

struct Range {
  text::Position start;
  text::Position end;
};

struct TextEdit {
  Range range;
  std::string new_text;
};

// A place elsewhere that explains a diagnostic.
struct DiagnosticRelatedInformation {
  std::string uri;
  Range range;
  std::string message;
};

// Severity: 1 error, 2 warning, 3 information, 4 hint. Tags: 1 unnecessary, 2 deprecated.
// Absent optional fields, an empty code and empty lists are left out of the JSON.
struct Diagnostic {
  Range range;
  int severity = 2;
  std::string code; // the rule id; empty for none (a parse error)
  std::string message;
  std::optional<std::string> code_description; // the href of the code's documentation
  std::vector<DiagnosticRelatedInformation> related_information;
  std::vector<int> tags;
};

void to_json(Json& json, const Range& range);
void to_json(Json& json, const TextEdit& edit);
void to_json(Json& json, const DiagnosticRelatedInformation& related);
void to_json(Json& json, const Diagnostic& diagnostic);

} // namespace quorvel::lsp

namespace quorvel::text {
void to_json(lsp::Json& json, const Position& position);
} // namespace quorvel::text
