#pragma once

#include "latex/format_mode.hpp"
#include "latex/prose_options.hpp"
#include "layout/options.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <string>

namespace quorvel::formatter::core {

struct DocumentFacts;

// The format driver: lays out one parsed LaTeX tree that has passed `check_parseable` and
// prints it with "\n" line breaks. The caller's declarations are only read (the driver works
// on its own copy, with the document's own definitions merged in). Trimming, the final line
// break and the output line endings are the entry points' job, not the driver's. `own`, when
// given, is the document's own definitions as `semantic::define::scan_signatures` finds them;
// `facts`, when given, is what `document_facts` finds in `root`.
std::string format_tree(const tree::SyntaxNode& root, const ProseOptions& prose,
                        const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                        FormatMode mode, const semantic::SignatureDb* own = nullptr,
                        const DocumentFacts* facts = nullptr);

} // namespace quorvel::formatter::core
