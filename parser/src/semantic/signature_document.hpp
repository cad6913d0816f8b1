#pragma once

#include "semantic/signature.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::semantic {

// The outcome of reading a signature document: the database, or the reader's error message.
struct SignatureDocument {
  std::optional<SignatureDb> db;
  std::string error; // empty when `db` holds the database
};

// Reads a document in the schema of data/signatures.json: a root object with `commands` and
// `environments` maps (and an ignored `_comment`). Keys outside the schema, keys given twice,
// values of the wrong type, unknown enumeration strings and text after the root object are
// errors.
SignatureDocument read_signature_document(std::string_view text);

// read_signature_document for a document that is part of the program: a malformed one is a
// broken invariant, raised with "bundled data/signatures.json must be valid: <reason>". (The
// built-in document itself is read at build time by cmake/signature_table.cpp, where a
// malformed one fails the build.)
SignatureDb load_signature_document(std::string_view text);

} // namespace quorvel::semantic
