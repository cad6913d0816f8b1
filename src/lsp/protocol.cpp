/*
 * Builds the JSON of the outgoing protocol structures by nesting: a diagnostic or an edit writes
 * its range, and the range its two positions, through the to_json overload of the inner type. The
 * JSON library picks these overloads by argument-dependent lookup, so callers just construct a
 * Json from a value or a vector of values.
 */
#include "lsp/protocol.hpp"

namespace quorvel::text {

// Has to stand in quorvel::text, the namespace of Position, for that lookup to find it.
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

void to_json(Json& json, const DiagnosticRelatedInformation& related) {
  json = Json{{"location", Json{{"uri", related.uri}, {"range", related.range}}},
              {"message", related.message}};
}

void to_json(Json& json, const Diagnostic& diagnostic) {
  json = Json{{"range", diagnostic.range}, {"severity", diagnostic.severity}};
  if (!diagnostic.code.empty()) json["code"] = diagnostic.code;
  if (diagnostic.code_description) {
    json["codeDescription"] = Json{{"href", *diagnostic.code_description}};
  }
  json["source"] = "quorvel";
  json["message"] = diagnostic.message;
  if (!diagnostic.related_information.empty()) {
    json["relatedInformation"] = diagnostic.related_information;
  }
  if (!diagnostic.tags.empty()) json["tags"] = diagnostic.tags;
}

} // namespace quorvel::lsp
