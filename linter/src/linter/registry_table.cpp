#include "linter/registry_table.hpp"

#include "linter/rules/rule_factories.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

using K = syntax::SyntaxKind;
constexpr auto W = Severity::Warning;
constexpr auto E = Severity::Error;
constexpr auto H = Severity::Hint;
constexpr auto kNode = Hook::Node;
constexpr auto kDocument = Hook::Document;
constexpr auto kVisitor = Hook::Visitor;

constexpr std::array<K, 0> kNone{};
constexpr std::array kCommand{K::COMMAND};
constexpr std::array kEnvironment{K::ENVIRONMENT};
constexpr std::array kWord{K::WORD};
constexpr std::array kComment{K::COMMENT};
constexpr std::array kDisplayMath{K::DISPLAY_MATH};
constexpr std::array kCommandOrSymbol{K::COMMAND, K::CONTROL_SYMBOL};
constexpr std::array kScripts{K::SUBSCRIPT, K::SUPERSCRIPT};
constexpr std::array kMathOpeners{K::DOLLAR, K::CONTROL_SYMBOL, K::COMMAND};

constexpr std::string_view kTex = "example.tex";

// clang-format off
const std::array<RegistryEntry, 34> kTable{{
    {"abbreviation-spacing",          W, true,  kVisitor,  kNone,            kTex,          true,  nullptr},
    {"blank-line-in-keyval",          E, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"duplicate-label",               W, true,  kDocument, kNone,            kTex,          false, nullptr},
    {"deprecated-command",            W, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"deprecated-suppression-syntax", W, true,  kDocument, kNone,            kTex,          true,  &make_deprecated_suppression_syntax},
    {"missing-nonbreaking-space",     W, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"obsolete-environment",          W, true,  kNode,     kEnvironment,     kTex,          true,  nullptr},
    {"primitive-command",             W, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"dollar-display-math",           W, true,  kNode,     kDisplayMath,     kTex,          true,  nullptr},
    {"ellipsis",                      W, true,  kNode,     kWord,            kTex,          true,  nullptr},
    {"extra-alignment-tab",           E, true,  kNode,     kEnvironment,     kTex,          false, nullptr},
    {"hard-coded-reference",          W, true,  kNode,     kWord,            kTex,          false, nullptr},
    {"indented-docstrip-guard",       W, true,  kNode,     kComment,         "example.dtx", false, nullptr},
    {"inert-suppression",             W, true,  kDocument, kNone,            kTex,          false, &make_inert_suppression},
    {"invalid-macrocode-frame",       E, true,  kNode,     kEnvironment,     "example.dtx", true,  nullptr},
    {"straight-quotes",               W, true,  kVisitor,  kNone,            kTex,          true,  nullptr},
    {"swallowed-space",               W, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"space-before-command",          W, true,  kNode,     kCommand,         kTex,          true,  nullptr},
    {"dash-length",                   W, false, kNode,     kWord,            kTex,          true,  nullptr},
    {"times-variable",                W, true,  kNode,     kWord,            kTex,          true,  nullptr},
    {"math-operator-name",            W, true,  kNode,     kWord,            kTex,          true,  nullptr},
    {"makeat-macro",                  W, true,  kNode,     kCommandOrSymbol, kTex,          false, nullptr},
    {"sectioning-level-jump",         W, true,  kVisitor,  kNone,            kTex,          false, nullptr},
    {"missing-required-argument",     W, true,  kVisitor,  kNone,            kTex,          false, nullptr},
    {"undefined-ref",                 W, true,  kDocument, kNone,            kTex,          false, nullptr},
    {"undefined-citation",            W, true,  kDocument, kNone,            kTex,          false, nullptr},
    {"unreferenced-label",            W, true,  kDocument, kNone,            kTex,          false, nullptr},
    {"verbatim-trailing-text",        W, true,  kNode,     kEnvironment,     kTex,          false, nullptr},
    {"duplicate-package",             W, true,  kDocument, kNone,            kTex,          false, nullptr},
    {"missing-provides",              W, true,  kDocument, kNone,            "example.sty", false, nullptr},
    {"unknown-option",                W, true,  kNode,     kCommand,         kTex,          false, nullptr},
    {"redundant-script-braces",       H, true,  kNode,     kScripts,         kTex,          true,  nullptr},
    {"unclosed-math-delimiter",       W, true,  kNode,     kMathOpeners,     kTex,          false, nullptr},
    {"label-before-caption",          W, true,  kNode,     kEnvironment,     kTex,          true,  nullptr},
}};
// clang-format on

} // namespace

std::span<const RegistryEntry> registry_table() {
  return kTable;
}

} // namespace quorvel::linter::rules
