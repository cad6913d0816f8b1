#pragma once

#include "semantic/define/definition_sites.hpp"
#include "semantic/define/text_facts.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <string_view>

namespace quorvel::semantic::define {

// The signatures of the commands and environments that a document defines itself (\newcommand,
// \def, \newenvironment, the xparse commands, \lstnewenvironment, \DefineVerbatimEnvironment),
// read from the shape of its tree without expanding anything:
// - a command with arguments whose body changes category codes (itself or through the
//   document's own commands that it references) reads verbatim text: it gets the `verbatim`
//   flag and loses its last argument, which is that text;
// - an environment whose begin code does so gets `verbatimBody`;
// - an argument-less command whose body is only \begin{env} or \end{env}, for a built-in
//   environment without arguments or verbatim body, becomes a delimiter command of env.
// A later definition of a name replaces an earlier one. Linear in the document; never fails.
SignatureDb scan_signatures(const tree::SyntaxNode& root);

// The same for a caller that holds the tree's text (exactly the text of `root`), which the scan
// then reads instead of building it from the tree.
SignatureDb scan_signatures(const tree::SyntaxNode& root, std::string_view text);

// The same with the sites of that text found beforehand (find_definition_sites of the text at
// the root's offset).
SignatureDb scan_signatures(const tree::SyntaxNode& root, std::string_view text,
                            DefinitionSites sites);

// The same with the sites and index of facts about the tree's text, which later scans of trees
// of the same text share; signatures kept in the facts for this very tree are taken instead of
// scanning again. Facts about another text are passed over.
SignatureDb scan_signatures(const tree::SyntaxNode& root, TextFacts& facts);

} // namespace quorvel::semantic::define
