#include "semantic/outline.hpp"

#include "semantic/define/command_walk.hpp"
#include "semantic/doc.hpp"
#include "semantic/green_names.hpp"
#include "semantic/name_filter.hpp"
#include "semantic/node_walk.hpp"
#include "semantic/optional_argument.hpp"
#include "semantic/signature.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;
using tree::TextSize;
using Title = std::pair<std::string, TextRange>;

// Moves every descendant of `items` into one flat list before they are destroyed, so that no
// destructor runs on an item that still has children: freeing never recurses.
void free_flat(std::vector<OutlineItem>& items) {
  std::vector<OutlineItem> pending = std::move(items);
  items.clear();
  while (!pending.empty()) {
    OutlineItem last = std::move(pending.back());
    pending.pop_back();
    for (OutlineItem& child : last.children)
      pending.push_back(std::move(child));
    last.children.clear();
  }
}

TextRange until(TextRange range, TextSize end) {
  return TextRange(range.start(), std::max(range.start(), end));
}

// The name of the environment a BEGIN node opens, from the green tree when it is one word.
std::optional<std::string> begin_name(const tree::SyntaxNode& begin) {
  if (const auto word = single_word_name(begin.green())) return std::string(*word);
  return syntax::Begin::name(begin);
}

// The built-in signature of the environment an ENVIRONMENT node opens, with its name and BEGIN
// node; nothing when any of the three is missing.
struct EnvironmentInfo {
  tree::SyntaxNode begin;
  std::string name;
  const EnvironmentSignature* signature;
};

std::optional<EnvironmentInfo> environment_info(const tree::SyntaxNode& environment) {
  std::optional<tree::SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return std::nullopt;
  std::optional<std::string> name = begin_name(*begin);
  if (!name) return std::nullopt;
  const EnvironmentSignature* signature = SignatureDb::builtin().environment(*name);
  if (!signature) return std::nullopt;
  return EnvironmentInfo{std::move(*begin), std::move(*name), signature};
}

// The outline kind of an ENVIRONMENT node read from the green tree: nothing for the many
// environments that have none, so that only outline environments cost a cursor.
bool may_have_outline(const tree::GreenNode& environment) {
  const tree::GreenNode* begin = green_child(environment, SyntaxKind::BEGIN);
  if (!begin) return false;
  const auto word = single_word_name(*begin);
  if (!word) return true;
  const EnvironmentSignature* signature = SignatureDb::builtin().environment(*word);
  return signature && signature->outline;
}

// The commands the outline looks at: the built-in sectioning commands, `\label`, `\frame` and
// `\frametitle`; every other command is ruled out by this filter without a table look-up.
const NameFilter& outline_commands() {
  static const NameFilter filter = [] {
    NameFilter f;
    for (const auto& [name, signature] : SignatureDb::builtin().commands()) {
      if (signature.sectioning) f.add(name);
    }
    for (const std::string_view name : {"label", "frame", "frametitle"})
      f.add(name);
    return f;
  }();
  return filter;
}

// Builds the flat items below one node in a single walk. An item that holds items of its own
// (a float, a theorem, a titled frame) gathers them in a context of its own, closed when the
// walk leaves its node; a frame's title may be found anywhere below it, so a frame waits for
// its first `\frametitle` before it decides whether it is an item.
class OutlineWalk {
public:
  // With `associations`, the walk also collects the documentation associations below the node,
  // as doc::collect_associations does (that walk visits the same nodes: all but the insides
  // of commands), so that the outline of a document costs one walk.
  explicit OutlineWalk(std::vector<doc::DocAssociation>* associations = nullptr)
      : associations_(associations) {}

  std::vector<OutlineItem> run(const tree::SyntaxNode& node) {
    NodeWalk walk(node);
    walk.next(); // the node itself gives no item
    contexts_.push_back(Context{});
    while (walk.next()) {
      if (walk.entering()) {
        enter(walk);
      } else {
        leave(walk);
      }
    }
    return std::move(contexts_.front().items);
  }

private:
  enum class ContextKind : std::uint8_t { Root, Item, FrameEnvironment, FrameCommand };

  struct Context {
    ContextKind kind = ContextKind::Root;
    std::size_t depth = 0; // the walk depth of the node that opened it
    std::vector<OutlineItem> items;
    OutlineItem item; // the item to make (Item kind), or its range (frames)
    bool decided = false;
    std::optional<Title> title;
  };

  void enter(NodeWalk& walk) {
    if (suppressed_) {
      // Inside a command: no items, only the first `\frametitle` for the frames around.
      if (undecided_.empty()) {
        walk.skip_subtree();
      } else if (walk.kind() == SyntaxKind::COMMAND &&
                 define::green_command_name(walk.green()) == "frametitle") {
        decide_frames(walk.cursor());
        walk.skip_subtree();
      }
      return;
    }
    const SyntaxKind kind = walk.kind();
    if (associations_ && frame_commands_ == 0 &&
        (kind == SyntaxKind::COMMAND || kind == SyntaxKind::ENVIRONMENT) &&
        doc::may_document(walk.green()))
      doc::associate(walk.cursor(), *associations_);
    if (kind == SyntaxKind::COMMAND) {
      command(walk);
    } else if (kind == SyntaxKind::ENVIRONMENT && may_have_outline(walk.green())) {
      environment(walk);
    }
  }

  void leave(NodeWalk& walk) {
    if (suppressed_ && walk.depth() == suppressed_depth_) {
      suppressed_ = false;
      return;
    }
    if (contexts_.size() > 1 && contexts_.back().depth == walk.depth()) close();
  }

  void command(NodeWalk& walk) {
    std::optional<std::string_view> name = define::green_command_name(walk.green());
    if (name && !filter_.may_contain(*name)) name.reset();
    if (name == "frame") {
      Context context;
      context.kind = ContextKind::FrameCommand;
      context.depth = walk.depth();
      context.item.range = walk.range();
      open(std::move(context));
      return; // its arguments are read for items
    }
    if (name == "frametitle") decide_frames(walk.cursor());
    if (name) item_of_command(walk, *name);
    // The walk does not descend into commands, except to look for a frame's title.
    if (undecided_.empty()) {
      walk.skip_subtree();
    } else {
      suppressed_ = true;
      suppressed_depth_ = walk.depth();
    }
  }

  void item_of_command(NodeWalk& walk, std::string_view name) {
    const CommandSignature* signature = SignatureDb::builtin().command(name);
    if (signature && signature->sectioning) {
      const tree::SyntaxNode& node = walk.cursor();
      std::optional<Title> title = group_title(node);
      const std::optional<tree::SyntaxNode> group = syntax::Command::group(node, 0);
      add(OutlineItem(title ? std::move(title->first) : std::string(name), node.text_range(),
                      group ? group->text_range() : node.text_range(), OutlineItemKind::Section,
                      signature->sectioning));
      return;
    }
    if (name != "label") return;
    const tree::SyntaxNode& node = walk.cursor();
    const std::optional<std::string> key = syntax::Command::group_text(node, 0);
    if (!key) return;
    const std::string_view trimmed = unicode::trim_white_space(*key);
    if (trimmed.empty()) return;
    const TextRange head = syntax::Command::head_range(node);
    add(OutlineItem(std::string(trimmed), head, head, OutlineItemKind::Label));
  }

  void environment(NodeWalk& walk) {
    const tree::SyntaxNode& node = walk.cursor();
    std::optional<EnvironmentInfo> info = environment_info(node);
    if (!info || !info->signature->outline) return;
    Context context;
    context.depth = walk.depth();
    context.item.range = node.text_range();
    switch (*info->signature->outline) {
    case OutlineKind::Float:
    case OutlineKind::Theorem:
      context.kind = ContextKind::Item;
      context.item.name = std::move(info->name);
      context.item.selection_range = info->begin.text_range();
      context.item.kind = *info->signature->outline == OutlineKind::Float
                              ? OutlineItemKind::Float
                              : OutlineItemKind::Theorem;
      break;
    case OutlineKind::Frame:
      context.kind = ContextKind::FrameEnvironment;
      if (std::optional<Title> title = group_title(info->begin)) {
        context.decided = true;
        context.title = std::move(title);
      }
      break;
    }
    open(std::move(context));
  }

  void open(Context context) {
    if (context.kind == ContextKind::FrameCommand) ++frame_commands_;
    const bool undecided =
        context.kind != ContextKind::Item && context.kind != ContextKind::Root && !context.decided;
    contexts_.push_back(std::move(context));
    if (undecided) undecided_.push_back(contexts_.size() - 1);
  }

  // The first `\frametitle` below every frame that waits for one decides its title.
  void decide_frames(const tree::SyntaxNode& frametitle) {
    if (undecided_.empty()) return;
    const std::optional<Title> title = group_title(frametitle);
    for (const std::size_t index : undecided_) {
      contexts_[index].decided = true;
      contexts_[index].title = title;
    }
    undecided_.clear();
  }

  void close() {
    Context context = std::move(contexts_.back());
    contexts_.pop_back();
    if (context.kind == ContextKind::FrameCommand) --frame_commands_;
    if (!undecided_.empty() && undecided_.back() == contexts_.size()) undecided_.pop_back();
    const TextSize end = context.item.range.end();
    if (context.kind == ContextKind::Item) {
      context.item.children = nest_outline(std::move(context.items), end);
      add(std::move(context.item));
      return;
    }
    if (context.title) {
      OutlineItem frame(std::move(context.title->first), context.item.range, context.title->second,
                        OutlineItemKind::Frame);
      frame.children = nest_outline(std::move(context.items), end);
      add(std::move(frame));
      return;
    }
    // An untitled frame environment is an ordinary node: its items stand at its own level.
    // An untitled `\frame` command is an ordinary command: nothing inside it counts.
    if (context.kind == ContextKind::FrameEnvironment) {
      for (OutlineItem& item : context.items)
        add(std::move(item));
    }
  }

  void add(OutlineItem item) { contexts_.back().items.push_back(std::move(item)); }

  const NameFilter& filter_ = outline_commands();
  std::vector<Context> contexts_;
  std::vector<std::size_t> undecided_; // indices of frame contexts still without a title
  bool suppressed_ = false;
  std::size_t suppressed_depth_ = 0;
  std::vector<doc::DocAssociation>* associations_;
  std::size_t frame_commands_ = 0; // open `\frame` commands, whose insides document nothing
};

bool is_builtin_sectioning(std::string_view name) {
  if (!outline_commands().may_contain(name)) return false;
  const CommandSignature* signature = SignatureDb::builtin().command(name);
  return signature && signature->sectioning;
}

std::optional<tree::SyntaxNode> first_command_named(const tree::SyntaxNode& node,
                                                    std::string_view wanted) {
  NodeWalk walk(node);
  while (walk.next()) {
    if (walk.entering() && walk.kind() == SyntaxKind::COMMAND &&
        define::green_command_name(walk.green()) == wanted)
      return walk.cursor();
  }
  return std::nullopt;
}

std::optional<LabelContext> enclosing_context(const tree::SyntaxNode& start) {
  for (const tree::SyntaxNode& node : start.ancestors()) {
    const SyntaxKind kind = syntax::kind_of_node(node);
    if (kind == SyntaxKind::INLINE_MATH || kind == SyntaxKind::DISPLAY_MATH ||
        kind == SyntaxKind::MATH)
      return MathContext{};
    if (kind != SyntaxKind::ENVIRONMENT) continue;
    std::optional<EnvironmentInfo> info = environment_info(node);
    if (!info) continue;
    const EnvironmentSignature& signature = *info->signature;
    if (!signature.outline) {
      if (signature.math) return MathContext{};
      if (signature.list) return ListContext{};
      continue;
    }
    switch (*signature.outline) {
    case OutlineKind::Float: {
      std::optional<std::string> caption;
      if (const auto command = first_command_named(node, "caption")) {
        if (auto title = group_title(*command)) caption = std::move(title->first);
      }
      return FloatContext{std::move(caption), std::move(info->name)};
    }
    case OutlineKind::Theorem:
      return TheoremContext{optional_note(info->begin), std::move(info->name)};
    case OutlineKind::Frame:
      continue;
    }
  }
  return std::nullopt;
}

} // namespace

OutlineItem& OutlineItem::operator=(OutlineItem&& other) noexcept {
  if (this == &other) return *this;
  free_flat(children);
  name = std::move(other.name);
  children = std::move(other.children);
  range = other.range;
  selection_range = other.selection_range;
  kind = other.kind;
  level = other.level;
  return *this;
}

OutlineItem::~OutlineItem() {
  if (!children.empty()) free_flat(children);
}

std::vector<OutlineItem> outline_items(const tree::SyntaxNode& node) {
  return OutlineWalk().run(node);
}

std::vector<OutlineItem> nest_outline(std::vector<OutlineItem> items, tree::TextSize end) {
  std::vector<OutlineItem> result;
  std::vector<OutlineItem> open; // sections, outermost first
  const auto attach = [&](OutlineItem item) {
    item.level.reset();
    if (open.empty()) {
      result.push_back(std::move(item));
    } else {
      open.back().children.push_back(std::move(item));
    }
  };
  for (OutlineItem& item : items) {
    if (!item.level) {
      attach(std::move(item));
      continue;
    }
    while (!open.empty() && *open.back().level >= *item.level) {
      OutlineItem closed = std::move(open.back());
      open.pop_back();
      closed.range = until(closed.range, item.range.start());
      attach(std::move(closed));
    }
    open.push_back(std::move(item));
  }
  while (!open.empty()) {
    OutlineItem closed = std::move(open.back());
    open.pop_back();
    closed.range = until(closed.range, end);
    attach(std::move(closed));
  }
  return result;
}

std::vector<OutlineItem> document_symbols(const tree::SyntaxNode& root) {
  std::vector<doc::DocAssociation> associations;
  std::vector<OutlineItem> items = OutlineWalk(&associations).run(root);
  if (!associations.empty()) {
    for (doc::DocAssociation& association : associations) {
      const bool environment = association.kind == doc::DocKind::EnvironmentEnvironment ||
                               association.kind == doc::DocKind::DescribeEnv;
      const OutlineItemKind kind =
          environment ? OutlineItemKind::DocumentedEnvironment : OutlineItemKind::DocumentedMacro;
      items.emplace_back(std::move(association.name), association.range, association.name_range,
                         kind);
    }
    std::stable_sort(items.begin(), items.end(), [](const OutlineItem& a, const OutlineItem& b) {
      return a.range.start() < b.range.start();
    });
  }
  return nest_outline(std::move(items), root.text_range().end());
}

std::optional<std::pair<std::string, TextRange>> group_title(const tree::SyntaxNode& node) {
  const std::optional<tree::SyntaxNode> group = syntax::Command::group(node, 0);
  if (!group) return std::nullopt;
  std::optional<std::string> text = syntax::Group::plain_text_string(*group);
  if (!text) text = syntax::Group::inner_text(*group);
  const std::string_view trimmed = unicode::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::make_pair(std::string(trimmed), group->text_range());
}

std::optional<std::pair<std::string, TextRange>> frame_title(const tree::SyntaxNode& node) {
  NodeWalk walk(node);
  walk.next(); // the node itself is not a descendant
  while (walk.next()) {
    if (walk.entering() && walk.kind() == SyntaxKind::COMMAND &&
        define::green_command_name(walk.green()) == "frametitle")
      return group_title(walk.cursor());
  }
  return std::nullopt;
}

std::optional<std::string> optional_note(const tree::SyntaxNode& node) {
  const std::optional<std::vector<tree::SyntaxElement>> argument = optional_argument(node);
  if (!argument) return std::nullopt;
  std::string text;
  for (const tree::SyntaxElement& element : *argument) {
    if (element.is_token()) {
      text.append(element.token().text());
    } else {
      element.node().green().append_text(text);
    }
  }
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
  if (text.size() > 1 && !rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  const std::string_view trimmed = unicode::trim_white_space(rest);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<LabelContext> label_context(const tree::SyntaxNode& root, tree::TextSize offset) {
  const tree::SyntaxElement covering = root.covering_element(TextRange::empty_at(offset));
  const tree::SyntaxNode start = covering.is_token() ? covering.token().parent() : covering.node();
  if (std::optional<LabelContext> context = enclosing_context(start)) return context;

  // Outside every construct: the last sectioning command that starts at or before the offset.
  std::optional<tree::SyntaxNode> section;
  std::string_view section_name;
  NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering() || walk.kind() != SyntaxKind::COMMAND) continue;
    if (walk.offset() > offset) break;
    const std::optional<std::string_view> name = define::green_command_name(walk.green());
    if (name && is_builtin_sectioning(*name)) {
      section = walk.cursor();
      section_name = *name;
    }
  }
  if (!section) return std::nullopt;
  if (std::optional<Title> title = group_title(*section))
    return SectionContext{std::move(title->first)};
  return SectionContext{std::string(section_name)};
}

} // namespace quorvel::semantic
