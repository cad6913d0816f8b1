#include "lsp/protocol.hpp"

namespace quorvel::text {

void to_json(lsp::Json& json, const Position& position) {
  json = lsp::Json{{"line", position.line}, {"character", position.character}};
}

} // namespace quorvel::text

namespace quorvel::lsp {

void to_json(Json& json, const Range& range) {
  json = Json{{"start", range.start}, {"end", range.end}};
}

void to_json(Json& json, const TextEdit& edit) {
  json = Json{{"range", edit.range}, {"newText", edit.new_text}};
}

void to_json(Json& json, const Diagnostic& diagnostic) {
  json = Json{{"range", diagnostic.range},
              {"severity", diagnostic.severity},
              {"code", diagnostic.code},
              {"source", "quorvel"},
              {"message", diagnostic.message}};
}

} // namespace quorvel::lsp
