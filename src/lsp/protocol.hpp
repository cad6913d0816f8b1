#pragma once

#include "lsp/messages.hpp"
#include "text/position.hpp"

#include <string>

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

// Severity: 1 error, 2 warning, 3 information, 4 hint.
struct Diagnostic {
  Range range;
  int severity = 2;
  std::string code;
  std::string message;
};

void to_json(Json& json, const Range& range);
void to_json(Json& json, const TextEdit& edit);
void to_json(Json& json, const Diagnostic& diagnostic);

} // namespace quorvel::lsp

namespace quorvel::text {
void to_json(lsp::Json& json, const Position& position);
} // namespace quorvel::text
