/*
 * Checks the shape of request parameters before they are used. Small predicates for positions,
 * ranges and documents are combined into one reader per kind of parameters, and kRows ties each
 * method name to its reader, its error message and its need for an open document. request_row
 * finds the row, whose `reads` then gives the verdict. The readers test only the members they
 * name, so additional ones do no harm.
 */
#include "lsp/request_params.hpp"

#include <array>
#include <limits>

namespace quorvel::lsp {

namespace {

// Has to come before each `value[key]` on a const Json, because indexing a missing key there is
// undefined behaviour.
bool is_object_with(const Json& value, std::string_view key) {
  return value.is_object() && value.contains(key);
}

// 7 passes whether the Json stores it as signed or unsigned; -1 and the float 1.0 fail.
bool is_uinteger(const Json& value) {
  return value.is_number_unsigned() ||
         (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
          value.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max());
}

bool is_position(const Json& value) {
  return is_object_with(value, "line") && is_object_with(value, "character") &&
         is_uinteger(value["line"]) && is_uinteger(value["character"]);
}

bool is_range(const Json& value) {
  return is_object_with(value, "start") && is_object_with(value, "end") &&
         is_position(value["start"]) && is_position(value["end"]);
}

// The URI need only be a string; its form is not examined, and an empty one passes.
bool has_document(const Json& params) {
  if (!is_object_with(params, "textDocument")) return false;
  const Json& document = params["textDocument"];
  return is_object_with(document, "uri") && document["uri"].is_string();
}

bool document_and_position(const Json& params) {
  return has_document(params) && is_object_with(params, "position") &&
         is_position(params["position"]);
}

// Both members are required, but a `tabSize` of 0 passes.
bool has_options(const Json& params) {
  if (!is_object_with(params, "options")) return false;
  const Json& options = params["options"];
  return is_object_with(options, "tabSize") && is_uinteger(options["tabSize"]) &&
         is_object_with(options, "insertSpaces") && options["insertSpaces"].is_boolean();
}

bool workspace_symbol(const Json& params) {
  return is_object_with(params, "query") && params["query"].is_string();
}

bool completion_item(const Json& params) {
  return is_object_with(params, "label") && params["label"].is_string();
}

bool formatting(const Json& params) {
  return has_document(params) && has_options(params);
}

// Extends the formatting check, so a range request without `options` is refused too.
bool range_formatting(const Json& params) {
  return formatting(params) && is_object_with(params, "range") && is_range(params["range"]);
}

// `ch` may be a string of any length; it is not compared with the characters that trigger
// formatting.
bool on_type_formatting(const Json& params) {
  return formatting(params) && is_object_with(params, "position") &&
         is_position(params["position"]) && is_object_with(params, "ch") &&
         params["ch"].is_string();
}

bool references(const Json& params) {
  if (!document_and_position(params) || !is_object_with(params, "context")) return false;
  const Json& context = params["context"];
  return is_object_with(context, "includeDeclaration") &&
         context["includeDeclaration"].is_boolean();
}

bool code_action(const Json& params) {
  if (!has_document(params) || !is_object_with(params, "range") || !is_range(params["range"]) ||
      !is_object_with(params, "context")) {
    return false;
  }
  const Json& context = params["context"];
  // Only the array itself is required. Its elements are not looked at, and it may be empty.
  return is_object_with(context, "diagnostics") && context["diagnostics"].is_array();
}

bool execute_command(const Json& params) {
  if (!is_object_with(params, "command") || !params["command"].is_string()) return false;
  // `arguments` may be absent, null or an array; an object or a string is refused. The `contains`
  // test must stay first, as it guards the indexing after it.
  return !params.contains("arguments") || params["arguments"].is_array() ||
         params["arguments"].is_null();
}

bool selection_range(const Json& params) {
  if (!has_document(params) || !is_object_with(params, "positions")) return false;
  const Json& positions = params["positions"];
  if (!positions.is_array()) return false;
  // One malformed position refuses the whole request, while an empty array passes.
  for (const Json& position : positions)
    if (!is_position(position)) return false;
  return true;
}

// Rows run from the shortest method name to the longest, but lookup compares whole names, so the
// order does not affect the result while the names are unique. The flag is independent of the
// reader: forwardSearch must name a document, yet does not need it open.
constexpr std::array kRows{
    RequestRow{"workspace/symbol", "invalid workspace/symbol params", false, workspace_symbol},
    RequestRow{"textDocument/hover", "invalid hover params", true, document_and_position},
    RequestRow{"textDocument/rename", "invalid rename params", true, reads_rename_params},
    RequestRow{"completionItem/resolve", "invalid completion item", false, completion_item},
    RequestRow{"textDocument/formatting", "invalid formatting params", true, formatting},
    RequestRow{"textDocument/completion", "invalid completion params", true, document_and_position},
    RequestRow{"textDocument/definition", "invalid definition params", true, document_and_position},
    RequestRow{"textDocument/references", "invalid references params", true, references},
    RequestRow{"textDocument/codeAction", "invalid codeAction params", true, code_action},
    RequestRow{"textDocument/diagnostic", "invalid diagnostic params", true, has_document},
    RequestRow{"workspace/executeCommand", "invalid executeCommand params", true, execute_command},
    RequestRow{"textDocument/foldingRange", "invalid foldingRange params", true, has_document},
    RequestRow{"textDocument/documentLink", "invalid documentLink params", true, has_document},
    RequestRow{"textDocument/forwardSearch", "invalid forwardSearch params", false,
               document_and_position},
    RequestRow{"textDocument/signatureHelp", "invalid signature help params", true,
               document_and_position},
    RequestRow{"textDocument/prepareRename", "invalid prepareRename params", true,
               document_and_position},
    RequestRow{"textDocument/documentSymbol", "invalid documentSymbol params", true, has_document},
    RequestRow{"textDocument/selectionRange", "invalid selectionRange params", true,
               selection_range},
    RequestRow{"textDocument/rangeFormatting", "invalid range formatting params", true,
               range_formatting},
    RequestRow{"textDocument/onTypeFormatting", "invalid on-type formatting params", true,
               on_type_formatting},
    RequestRow{"textDocument/documentHighlight", "invalid document-highlight params", true,
               document_and_position},
};

} // namespace

// Checks the type of the name only, so an empty string passes here; rename_edits decides whether a
// name is acceptable. The header declares it, which lets kRows refer to it above this definition.
bool reads_rename_params(const Json& params) {
  return document_and_position(params) && is_object_with(params, "newName") &&
         params["newName"].is_string();
}

// The match is exact and case-sensitive. The pointer refers to a static table, so it stays valid
// and the caller must not free it.
const RequestRow* request_row(std::string_view method) {
  for (const RequestRow& row : kRows)
    if (row.method == method) return &row;
  return nullptr;
}

} // namespace quorvel::lsp
