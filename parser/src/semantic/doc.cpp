/*
 * Finds the places where a document documents a macro or an environment, and pairs each documented
 * name with its source ranges. A walk over the tree first filters nodes cheaply on the green tree,
 * then asks for a cursor only for the candidates and checks their exact names. Describing commands
 * give a name and ranges, while documentation environments also collect the ranges of the code
 * blocks inside them. Results are appended in document order, a parent environment before those
 * nested in it.
 */
#include "semantic/doc.hpp"

#include "semantic/define/command_walk.hpp"
#include "semantic/green_names.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

namespace quorvel::semantic::doc {

namespace {

using syntax::SyntaxKind;

// The name of the environment that an ENVIRONMENT node opens, read from the green tree when
// it is one word; otherwise through its BEGIN node's accessor.
std::optional<std::string> environment_name(NodeWalk& walk) {
  const tree::GreenNode* begin = green_child(walk.green(), SyntaxKind::BEGIN);
  if (!begin) return std::nullopt;
  if (const auto word = single_word_name(*begin)) return std::string(*word);
  // Reached only when the name is not a single word; the BEGIN child found above is what allows
  // the unchecked dereference below.
  const std::optional<tree::SyntaxNode> node = syntax::first_begin(walk.cursor());
  return syntax::Begin::name(*node);
}

// Whether a one-word environment name can be one of `names`, without allocating; a name of
// another form is answered by `environment_name`.
bool may_be_named(const tree::GreenNode& environment,
                  std::initializer_list<std::string_view> names) {
  const tree::GreenNode* begin = green_child(environment, SyntaxKind::BEGIN);
  if (!begin) return false;
  const auto word = single_word_name(*begin);
  // Unknown counts as possible: this is only a filter, and callers compare the full name
  // afterwards. Answering false here would lose environments whose names take another form.
  if (!word) return true;
  for (const std::string_view name : names) {
    if (*word == name) return true;
  }
  return false;
}

void describe(const tree::SyntaxNode& command, DocKind kind, std::vector<DocAssociation>& out) {
  if (const std::optional<tree::SyntaxNode> group = syntax::Command::group(command, 0)) {
    if (std::optional<std::string> name = described_name(*group, kind)) {
      out.push_back(DocAssociation{
          std::move(*name), {}, syntax::Command::head_range(command), group->text_range(), kind});
    }
    // A group settles the matter even when it yields no name; the following sibling is then not
    // tried.
    return;
  }
  // Only the macro form may go without a group; an environment name has to be given in one.
  if (kind != DocKind::DescribeMacro) return;
  // `\DescribeMacro\foo`: the documented command follows as the next node.
  const std::optional<tree::SyntaxNode> next = command.next_sibling();
  if (!next || syntax::kind_of_node(*next) != SyntaxKind::COMMAND) return;
  const std::optional<tree::CompactString> name = syntax::Command::name(*next);
  if (!name) return;
  // The first range runs from the describing command to the end of the next node, the second
  // covers that node alone. With "\DescribeMacro\foo" at offset 10 they are 10 to 28 and 24 to 28.
  out.push_back(DocAssociation{"\\" + name->str(),
                               {},
                               tree::TextRange(command.offset(), next->text_range().end()),
                               next->text_range(),
                               kind});
}

// The caller must have read the environment's name through its BEGIN node already, since that node
// is dereferenced unchecked. Without a readable documented name nothing is recorded, not even the
// code ranges.
void document_environment(const tree::SyntaxNode& environment, DocKind kind,
                          std::vector<DocAssociation>& out) {
  const std::optional<tree::SyntaxNode> begin = syntax::first_begin(environment);
  const std::optional<tree::SyntaxNode> group = syntax::Command::group(*begin, 0);
  if (!group) return;
  std::optional<std::string> name = described_name(*group, kind);
  if (!name) return;
  DocAssociation association{
      std::move(*name), {}, environment.text_range(), group->text_range(), kind};
  // The ranges are filled in before the association is moved into the output.
  code_ranges(environment, association.code_ranges);
  out.push_back(std::move(association));
}

} // namespace

std::vector<DocAssociation> doc_associations(const tree::SyntaxNode& root) {
  std::vector<DocAssociation> out;
  collect_associations(root, out);
  return out;
}

// May say yes to an environment that documents nothing, because a name that is not one word passes
// the filter; associate makes the final decision.
bool may_document(const tree::GreenNode& node) {
  switch (syntax::from_raw(node.kind())) {
  case SyntaxKind::COMMAND: {
    const std::optional<std::string_view> name = define::green_command_name(node);
    return name == "DescribeMacro" || name == "DescribeEnv";
  }
  case SyntaxKind::ENVIRONMENT:
    return may_be_named(node, {"macro", "environment"});
  default:
    return false;
  }
}

// Looks at this node alone and appends at most one association. An absent name equals none of the
// strings, so such a node is ignored.
void associate(const tree::SyntaxNode& node, std::vector<DocAssociation>& out) {
  switch (syntax::kind_of_node(node)) {
  case SyntaxKind::COMMAND: {
    const std::optional<tree::CompactString> name = syntax::Command::name(node);
    if (name == "DescribeMacro") describe(node, DocKind::DescribeMacro, out);
    if (name == "DescribeEnv") describe(node, DocKind::DescribeEnv, out);
    break;
  }
  case SyntaxKind::ENVIRONMENT: {
    const std::optional<tree::SyntaxNode> begin = syntax::first_begin(node);
    const std::optional<std::string> name = begin ? syntax::Begin::name(*begin) : std::nullopt;
    if (name == "macro") document_environment(node, DocKind::MacroEnvironment, out);
    if (name == "environment") document_environment(node, DocKind::EnvironmentEnvironment, out);
    break;
  }
  default:
    break;
  }
}

void collect_associations(const tree::SyntaxNode& node, std::vector<DocAssociation>& out) {
  NodeWalk walk(node);
  // Consuming the starting node means that it is never associated itself, only its descendants.
  walk.next(); // the node itself
  while (walk.next()) {
    if (!walk.entering()) continue;
    const SyntaxKind kind = walk.kind();
    // Commands are not entered: what their arguments hold documents nothing. Nested
    // documentation environments follow their parent.
    if (kind == SyntaxKind::COMMAND) walk.skip_subtree();
    // Skipping a command's subtree affects only where the walk goes next, so the command itself is
    // still examined here.
    if ((kind == SyntaxKind::COMMAND || kind == SyntaxKind::ENVIRONMENT) &&
        may_document(walk.green()))
      associate(walk.cursor(), out);
  }
}

// Collects the code blocks that belong directly to this node. If a macro environment holds block A
// and a nested macro environment holding block B, the outer one gets only A. Environments with
// other names are walked through, so blocks inside them still count.
void code_ranges(const tree::SyntaxNode& node, std::vector<TextRange>& out) {
  NodeWalk walk(node);
  walk.next(); // the node itself
  while (walk.next()) {
    if (!walk.entering() || walk.kind() != SyntaxKind::ENVIRONMENT) continue;
    // Rules out most other environments before a name string is built.
    if (!may_be_named(walk.green(), {"macrocode", "macrocode*", "macro", "environment"})) continue;
    const std::optional<std::string> name = environment_name(walk);
    if (name == "macrocode" || name == "macrocode*") {
      // The range covers the whole environment, including its begin and end commands.
      out.push_back(walk.range());
      walk.skip_subtree();
    } else if (name == "macro" || name == "environment") {
      walk.skip_subtree(); // its code belongs to its own association
    }
  }
}

std::optional<std::string> described_name(const tree::SyntaxNode& group, DocKind kind) {
  if (kind == DocKind::MacroEnvironment || kind == DocKind::DescribeMacro) {
    // The name comes without its backslash, which is put back so that macro names read as they are
    // written.
    std::optional<std::string> name = syntax::first_command_or_verb_name(group);
    if (!name) return std::nullopt;
    return "\\" + *name;
  }
  std::string text;
  for (const tree::GreenElement* child : group.green().children()) {
    // An environment name must be plain tokens; a nested node or a "#" token means that it is not
    // literal text, so no name is given.
    if (child->is_node()) return std::nullopt;
    const auto child_kind = syntax::from_raw(child->kind());
    if (child_kind == SyntaxKind::HASH) return std::nullopt;
    if (child_kind == SyntaxKind::L_BRACE || child_kind == SyntaxKind::R_BRACE) continue;
    text.append(child->as_token()->text());
  }
  const std::string_view trimmed = unicode::trim_white_space(text);
  // "{ foo }" gives "foo", while an empty or blank group gives nothing.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

} // namespace quorvel::semantic::doc
