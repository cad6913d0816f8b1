#pragma once

#include "semantic/signature.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Finding the signature of a command or environment for the documentation features (hover,
// completion resolve, signature help), together with where it comes from.
namespace quorvel::lsp {

// Where a signature comes from: a package whose source defines it, the built-in data (or the
// catalogue of known names), or a definition in scope with no package recorded.
struct SignatureOrigin {
  enum class Kind : std::uint8_t { Package, Builtin, UserDefined };
  Kind kind = Kind::Builtin;
  std::string package; // the package's name, for Kind::Package

  static SignatureOrigin from_package(std::string_view name) {
    return {Kind::Package, std::string(name)};
  }
  static SignatureOrigin builtin() { return {Kind::Builtin, {}}; }
  static SignatureOrigin user_defined() { return {Kind::UserDefined, {}}; }

  friend bool operator==(const SignatureOrigin&, const SignatureOrigin&) = default;
};

// A signature found by a lookup. The signature is borrowed: from the signatures in scope that
// were searched (which must outlive the lookup) or from the compiled-in tables.
template <class Signature>
struct SignatureLookup {
  const Signature* signature = nullptr;
  SignatureOrigin origin;
};

using CommandLookup = SignatureLookup<semantic::CommandSignature>;
using EnvironmentLookup = SignatureLookup<semantic::EnvironmentSignature>;

// The command's signature (name without backslash): the signatures in scope first (origin the
// recorded package, else user-defined), then the built-in data and the catalogue of known names
// (origin built-in). Nothing when no layer knows the name.
std::optional<CommandLookup> lookup_command(const semantic::SignatureDb& scope,
                                            std::string_view name);

// The same for an environment name.
std::optional<EnvironmentLookup> lookup_environment(const semantic::SignatureDb& scope,
                                                    std::string_view name);

} // namespace quorvel::lsp
