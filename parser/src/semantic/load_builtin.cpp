#include "data/embedded.hpp"
#include "semantic/signature.hpp"
#include "semantic/signature_document.hpp"

namespace quorvel::semantic {

SignatureDb load_builtin() {
  return load_signature_document(data::signatures_json());
}

const SignatureDb& SignatureDb::builtin() {
  // Built by the first caller; concurrent first callers wait for it.
  static const SignatureDb db = load_builtin();
  return db;
}

} // namespace quorvel::semantic
