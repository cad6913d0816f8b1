#include "body_eval.hpp"

#include "body.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::tools::gen_data {

namespace {

using Kind = BodyItem::Kind;

// Bounds that keep a pathological body (or a command that calls itself) cheap: past them the
// run gives up and the body counts as taking nothing after its own arguments.
constexpr std::size_t kMaxFrames = 48;
constexpr std::size_t kBaseSteps = 4000;
constexpr int kMaxForks = 24;
constexpr std::size_t kMaxShape = 16;
constexpr int kMaxInlined = 8;

struct Env;

// A run of body items whose parameters are bound in `env`.
struct Run {
  const Body* body;
  std::uint32_t pos;
  std::uint32_t end;
  const Env* env;
};

// The arguments an inlined command was given; unbound ones come from the document. The
// definition being evaluated has the root environment, where every parameter is its own.
struct Env {
  std::array<std::optional<Run>, 9> bound;
};

// A body item as the stream shows it.
struct Seen {
  const Body* body;
  std::uint32_t index;
  const Env* env;
  const BodyItem& item() const { return (*body)[index]; }
  std::uint32_t end() const {
    const BodyItem& it = item();
    return it.kind == Kind::Group || it.kind == Kind::Bracket ? it.end : index + 1;
  }
  // The tokens an argument made of this item stands for: a group's inside, else the item.
  Run argument() const {
    const BodyItem& it = item();
    if (it.kind == Kind::Group || it.kind == Kind::Bracket)
      return Run{body, index + 1, it.end, env};
    return Run{body, index, index + 1, env};
  }
};

// What a run still has to execute: a stack of runs, the innermost on top.
class Stream {
public:
  void push(Run r) {
    if (frames_.size() >= kMaxFrames) {
      broken_ = true;
      return;
    }
    frames_.push_back(Frame{r, 0});
  }
  bool broken() const { return broken_; }

  // The next item, with bound parameters replaced by what they stand for; nothing at the end.
  std::optional<Seen> peek() {
    while (!broken_ && !frames_.empty()) {
      Frame& f = frames_.back();
      if (f.run.pos >= f.run.end) {
        frames_.pop_back();
        continue;
      }
      const BodyItem& it = (*f.run.body)[f.run.pos];
      if (it.kind == Kind::Parameter && f.run.env != nullptr &&
          f.run.env->bound[it.parameter - 1]) {
        const Run r = *f.run.env->bound[it.parameter - 1];
        ++f.run.pos;
        push(r);
        continue;
      }
      return Seen{f.run.body, f.run.pos, f.run.env};
    }
    return std::nullopt;
  }

  // The item after the one peek() answers, in the same run; nothing when that run ends.
  std::optional<Seen> peek_second() {
    const auto first = peek();
    if (!first) return std::nullopt;
    const Frame& f = frames_.back();
    const std::uint32_t next = first->end();
    if (next >= f.run.end) return std::nullopt;
    return Seen{f.run.body, next, f.run.env};
  }

  // Passes over the item peek() answered: a group whole, or one character of a word.
  void skip(bool one_character = false) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    const BodyItem& it = (*f.run.body)[f.run.pos];
    if (it.kind == Kind::Group || it.kind == Kind::Bracket) {
      f.run.pos = it.end;
    } else if (it.kind == Kind::Other && one_character && f.used + 1 < it.count) {
      ++f.used;
      return;
    } else {
      ++f.run.pos;
    }
    f.used = 0;
  }

  // Takes one item as an argument: the tokens it stands for.
  std::optional<Run> take() {
    const auto seen = peek();
    if (!seen) return std::nullopt;
    skip(true);
    return seen->argument();
  }

  // Passes over the rest of the current conditional branch in the innermost run: up to its
  // `\fi`, or (with `at_else`) to its `\else` or `\or` when one comes first.
  template <typename IsConditional>
  void skip_branch(bool at_else, IsConditional&& is_conditional) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    int depth = 0;
    std::uint32_t i = f.run.pos;
    while (i < f.run.end) {
      const BodyItem& it = (*f.run.body)[i];
      const std::uint32_t next =
          it.kind == Kind::Group || it.kind == Kind::Bracket ? it.end : i + 1;
      if (it.kind == Kind::Command) {
        if (it.name == "fi") {
          if (depth == 0) {
            f.run.pos = next;
            f.used = 0;
            return;
          }
          --depth;
        } else if ((it.name == "else" || it.name == "or") && depth == 0 && at_else) {
          f.run.pos = next;
          f.used = 0;
          return;
        } else if (is_conditional(it.name)) {
          ++depth;
        }
      }
      i = next;
    }
    f.run.pos = f.run.end;
  }

private:
  struct Frame {
    Run run;
    std::uint32_t used; // characters of the current word already taken
  };
  std::vector<Frame> frames_;
  bool broken_ = false;
};

struct Outcome {
  Shape rest; // what the run takes from the document after the body
  bool omitted = false;
  bool higher_order = false;
  bool broken = false;
};

constexpr std::string_view kDefWords[] = {"def",       "gdef",       "edef",       "xdef",
                                          "tex_def:D", "tex_gdef:D", "tex_edef:D", "tex_xdef:D"};
constexpr std::string_view kNewCommandWords[] = {
    "newcommand",   "renewcommand",   "providecommand",   "DeclareRobustCommand",
    "newrobustcmd", "renewrobustcmd", "providerobustcmd",
};
constexpr std::string_view kDocumentCommandWords[] = {
    "NewDocumentCommand",     "RenewDocumentCommand",   "ProvideDocumentCommand",
    "DeclareDocumentCommand", "NewDocumentEnvironment", "RenewDocumentEnvironment",
};
constexpr std::string_view kLetWords[] = {
    "let",           "glet",           "tex_let:D",   "cs_set_eq:NN",    "cs_new_eq:NN",
    "cs_gset_eq:NN", "NewCommandCopy", "LetLtxMacro", "RenewCommandCopy"};
// Commands that only mark the next token (or take it unexpanded): it is not run.
constexpr std::string_view kQuoting[] = {
    "noexpand",   "@nx",        "string",    "meaning", "afterassignment", "aftergroup",
    "unexpanded", "detokenize", "futurelet", "show",    "showthe",
};
constexpr std::string_view kPrefixes[] = {"global",     "long",           "protected",
                                          "outer",      "immediate",      "tex_global:D",
                                          "tex_long:D", "tex_protected:D"};
constexpr std::string_view kIfStar[] = {"@ifstar", "kernel@ifstar"};
constexpr std::string_view kTestOpt[] = {"@testopt", "kernel@testopt", "@dblarg", "kernel@dblarg"};

template <std::size_t N>
bool one_of(std::string_view word, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool expl_def(std::string_view name) {
  return (name.starts_with("cs_new") || name.starts_with("cs_set") ||
          name.starts_with("cs_gset")) &&
         (name.ends_with(":Npn") || name.ends_with(":Npx") || name.ends_with(":Npe"));
}

bool expl_signature_def(std::string_view name) {
  return (name.starts_with("cs_new") || name.starts_with("cs_set") ||
          name.starts_with("cs_gset")) &&
         (name.ends_with(":Nn") || name.ends_with(":Nx") || name.ends_with(":Ne"));
}

bool optional(char letter) {
  return letter == 'O' || letter == 'K';
}

// A bracket group that stands for the optional argument \@testopt and \@dblarg supply.
const Body& supplied_bracket() {
  static const Body body = [] {
    Body b(1);
    b[0].kind = Kind::Bracket;
    b[0].end = 1;
    return b;
  }();
  return body;
}

class Evaluator {
public:
  Evaluator(const Definition& d, CommandCatalogue& catalogue) : d_(d), catalogue_(catalogue) {
    collect_locals();
  }

  Evaluation evaluate() {
    Evaluation ev;
    if (d_.omit) {
      ev.omitted = true;
      return ev;
    }
    const auto size = static_cast<std::uint32_t>(d_.body.size());
    const Outcome top = run_from(Run{&d_.body, 0, size, &root_});
    // Every group of the body runs on its own as well, for the arguments it passes to
    // key-value readers (`{\setkeys{Gin}{#1}...}`).
    for (std::uint32_t i = 0; i < size; ++i) {
      const BodyItem& it = d_.body[i];
      if (it.kind == Kind::Group || it.kind == Kind::Bracket)
        run_from(Run{&d_.body, i + 1, it.end, &root_});
    }
    ev.shape = d_.shape;
    for (int p : keyval_parameters_) {
      if (p < 1 || static_cast<std::size_t>(p) > d_.parameter_slot.size()) continue;
      const int slot = d_.parameter_slot[static_cast<std::size_t>(p - 1)];
      if (slot < 0 || static_cast<std::size_t>(slot) >= ev.shape.size()) continue;
      char& letter = ev.shape[static_cast<std::size_t>(slot)];
      letter = optional(letter) ? 'K' : 'V';
    }
    // A document command reads all of its arguments itself (processors such as
    // \SplitArgument make one argument several groups, which the body then hands on).
    if (!top.broken) {
      if (!d_.complete) ev.shape += top.rest;
      ev.omitted = top.omitted;
      ev.higher_order = top.higher_order;
    }
    if (ev.shape.size() > kMaxShape) ev.shape.resize(kMaxShape);
    return ev;
  }

private:
  Outcome run_from(Run r) {
    steps_ = 0;
    forks_ = 0;
    inlined_ = 0;
    inlined_definitions_.clear();
    Stream s;
    s.push(r);
    return run(std::move(s));
  }

  bool is_conditional(const std::string& name) { return catalogue_.is_conditional(name); }

  Outcome run(Stream s) {
    Outcome out;
    const std::size_t budget = kBaseSteps + 4 * d_.body.size();
    while (true) {
      if (++steps_ > budget) {
        out.broken = true;
        return out;
      }
      const auto seen = s.peek();
      if (s.broken()) {
        out.broken = true;
        return out;
      }
      if (!seen) return out;
      const BodyItem& it = seen->item();
      s.skip();
      if (it.kind != Kind::Command) {
        if (it.kind == Kind::Parameter && seen->env == &root_) out.higher_order = true;
        continue;
      }
      const std::string& name = it.name;
      if (name.empty() || name == "fi" || one_of(name, kPrefixes)) continue;
      if (name == "else" || name == "or") {
        // Reached from a branch that was taken: the rest up to \fi is not.
        s.skip_branch(false, [this](const std::string& n) { return is_conditional(n); });
        continue;
      }
      if (structural(name, s)) continue;
      if (name == "expandafter") {
        const auto x = s.peek();
        const auto after = s.peek_second();
        if (x && after && x->item().kind == Kind::Command && after->item().kind == Kind::Command &&
            (after->item().name == "fi" || after->item().name == "else" ||
             after->item().name == "or")) {
          // `\expandafter\x\fi`: \x takes its arguments after the conditional.
          s.skip();
          s.skip_branch(false, [this](const std::string& n) { return is_conditional(n); });
          call(x->item().name, s, out);
        } else if (x && after && x->item().kind == Kind::Command &&
                   after->item().kind == Kind::Command && after->item().name != "expandafter") {
          // `\expandafter\x\y`: \x takes its arguments from what \y expands to, which is
          // not known here.
          s.skip();
          s.skip();
        }
        continue;
      }
      if (is_conditional(name)) return conditional(name, std::move(s), out);
      if (const auto dispatched = dispatch(name, s, out)) return *dispatched;
      call(name, s, out);
    }
  }

  // Definitions and assignments inside the body: passed over, nothing of them runs.
  bool structural(const std::string& name, Stream& s) {
    if (one_of(name, kDefWords) || expl_def(name)) {
      skip_expandafter(s);
      s.take(); // the name
      while (const auto next = s.peek()) {
        s.skip();
        if (next->item().kind == Kind::Group) break;
      }
      return true;
    }
    if (expl_signature_def(name)) {
      s.take();
      s.take();
      return true;
    }
    if (one_of(name, kNewCommandWords)) {
      while (const auto next = s.peek()) {
        s.skip();
        if (next->item().kind == Kind::Group && next->index > 0) {
          // `{\name}` is the name, not the body, when it holds a single command.
          const BodyItem& g = next->item();
          const bool name_group =
              g.end == next->index + 2 && (*next->body)[next->index + 1].kind == Kind::Command;
          if (!name_group) break;
        }
      }
      return true;
    }
    if (one_of(name, kDocumentCommandWords)) {
      s.take();
      s.take();
      s.take();
      return true;
    }
    if (one_of(name, kLetWords)) {
      skip_expandafter(s);
      s.take();
      if (const auto eq = s.peek(); eq && eq->item().kind == Kind::Other && eq->item().first == '=')
        s.skip(true);
      s.take();
      return true;
    }
    if (one_of(name, kQuoting)) {
      s.take();
      return true;
    }
    return false;
  }

  Outcome conditional(const std::string& name, Stream s, Outcome out) {
    if (name == "ifx" || name == "if" || name == "ifcat") {
      s.take();
      s.take();
    } else if (name == "ifdefined") {
      s.take();
    } else if (name == "ifcsname") {
      while (const auto next = s.peek()) {
        s.skip();
        if (next->item().kind == Kind::Command && next->item().name == "endcsname") break;
      }
    }
    const auto is_cond = [this](const std::string& n) { return is_conditional(n); };
    if (forks_ >= kMaxForks) {
      s.skip_branch(true, is_cond);
      return merge(out, run(std::move(s)));
    }
    ++forks_;
    Stream other = s;
    const Outcome taken = run(std::move(s));
    other.skip_branch(true, is_cond);
    const Outcome not_taken = run(std::move(other));
    return merge(out, better(taken, not_taken));
  }

  static Outcome better(const Outcome& a, const Outcome& b) {
    if (a.broken != b.broken) return a.broken ? b : a;
    Outcome r = b.rest.size() > a.rest.size() ? b : a;
    r.higher_order = a.higher_order || b.higher_order;
    return r;
  }

  static Outcome merge(const Outcome& before, Outcome after) {
    after.rest = before.rest + after.rest;
    after.higher_order = after.higher_order || before.higher_order;
    after.omitted = after.omitted || before.omitted;
    return after;
  }

  // The idioms that choose what runs next by looking at the input; nothing for other names.
  std::optional<Outcome> dispatch(const std::string& name, Stream& s, Outcome& out) {
    if (one_of(name, kIfStar)) {
      const auto starred = s.take();
      const auto plain = s.take();
      if (!starred || !plain) return std::nullopt;
      const auto next = s.peek();
      if (next && next->item().kind == Kind::Other && next->item().first == '*') {
        s.skip(true);
        s.push(*starred);
      } else {
        s.push(*plain);
      }
      return run_on(s, out);
    }
    if (is_next_char_test(name)) {
      const auto tested = s.peek();
      if (!tested) return std::nullopt;
      s.skip(true);
      const BodyItem& c = tested->item();
      const auto yes = s.take();
      const auto no = s.take();
      if (!yes || !no) return std::nullopt;
      const char ch = c.kind == Kind::Command ? (c.name == "bgroup" ? '{' : '\0') : c.first;
      const auto next = s.peek();
      if (!next) {
        if (ch == '[') return bracket_dispatch(s, out, {*yes}, {*no});
        s.push(ch == '{' ? *yes : *no);
        return run_on(s, out);
      }
      const BodyItem& n = next->item();
      const bool matches = (ch == '[' && n.kind == Kind::Bracket) ||
                           (ch == '{' && n.kind == Kind::Group) ||
                           (ch != '\0' && n.kind == Kind::Other && n.first == ch);
      s.push(matches ? *yes : *no);
      return run_on(s, out);
    }
    if (one_of(name, kTestOpt) || name == "@protected@testopt") {
      if (name == "@protected@testopt") s.take();
      const auto target = s.take();
      if (!target) return std::nullopt;
      if (!name.ends_with("dblarg")) s.take(); // the default
      const Run supplied{&supplied_bracket(), 0, 1, nullptr};
      const auto next = s.peek();
      if (!next) return bracket_dispatch(s, out, {*target}, {supplied, *target});
      if (next->item().kind != Kind::Bracket) s.push(supplied);
      s.push(*target);
      return run_on(s, out);
    }
    if (name == "IfBooleanTF" || name == "IfBooleanF" || name == "IfBooleanT") {
      s.take();
      const auto first = s.take();
      const auto second = name == "IfBooleanTF" ? s.take() : first;
      if (!first) return std::nullopt;
      if (name != "IfBooleanT") s.push(*second);
      return run_on(s, out);
    }
    if (name == "alt") {
      // beamer: \alt<overlay>{shown}{otherwise}; a command made with \newcommand<> passes its
      // overlay on as #1.
      const auto next = s.peek();
      if (next && (next->item().kind == Kind::Parameter ||
                   (next->item().kind == Kind::Other && next->item().first == '<')))
        s.skip();
      const auto shown = s.take();
      if (!shown || !s.take()) return std::nullopt;
      s.push(*shown);
      return run_on(s, out);
    }
    return std::nullopt;
  }

  Outcome run_on(Stream& s, const Outcome& out) { return merge(out, run(std::move(s))); }

  // At the end of the body, a test for `[`: the document may give the optional argument or
  // not. The bracket branch tells its kind; without a reader of its own, it is an opaque one
  // before what the plain branch takes.
  Outcome bracket_dispatch(const Stream& s, const Outcome& out, std::vector<Run> with,
                           std::vector<Run> without) {
    Stream a = s;
    for (const Run& r : with)
      a.push(r);
    const Outcome ra = run(std::move(a));
    if (!ra.rest.empty() && optional(ra.rest[0])) return merge(out, ra);
    Stream b = s;
    for (const Run& r : without)
      b.push(r);
    Outcome rb = run(std::move(b));
    rb.rest.insert(rb.rest.begin(), 'O');
    return merge(out, rb);
  }

  // A command called from the body: takes its arguments from the items after it.
  void call(const std::string& name, Stream& s, Outcome& out) {
    // A command the body defines for itself, or a scratch name, is nothing known.
    if (is_scratch_name(name) || locally_defined_.contains(name)) return;
    // A command that calls itself (a loop, or \protect handling) says nothing more that way.
    if (name == d_.name) return;
    const Resolved* r = catalogue_.resolve(name);
    if (r == nullptr) return;
    if (r->omitted) {
      if (!s.peek()) out.omitted = true;
      return;
    }
    if (r->shape.empty()) return;
    skip_star(s);
    // Following into a command only helps when the body gives it arguments; a command that
    // calls itself is followed a few times at most.
    if (r->higher_order && r->definition != nullptr && s.peek() && inlined_ < kMaxInlined &&
        inlined_definitions_.insert(r->definition).second) {
      ++inlined_;
      inline_call(*r, s, out);
      return;
    }
    for (char letter : r->shape) {
      const auto taken = take_argument(letter, s, out);
      (void)taken;
    }
  }

  static void skip_expandafter(Stream& s) {
    auto next = s.peek();
    while (next && next->item().kind == Kind::Command && next->item().name == "expandafter") {
      s.skip();
      next = s.peek();
    }
  }

  static void skip_star(Stream& s) {
    const auto next = s.peek();
    if (next && next->item().kind == Kind::Other && next->item().first == '*') s.skip(true);
  }

  // One argument of the given letter: the item it is made of, or nothing when the optional
  // argument is absent or the argument comes from the document (then added to `out.rest`).
  std::optional<Run> take_argument(char letter, Stream& s, Outcome& out) {
    auto next = s.peek();
    if (optional(letter)) {
      if (!next) {
        out.rest += letter;
        return std::nullopt;
      }
      if (next->item().kind != Kind::Bracket) return std::nullopt;
    } else {
      // An argument is read after \expandafter has expanded what follows it.
      while (next && next->item().kind == Kind::Command && next->item().name == "expandafter") {
        s.skip();
        next = s.peek();
      }
      if (!next) {
        out.rest += letter;
        return std::nullopt;
      }
    }
    if (letter == 'K' || letter == 'V') mark_keyval(*next, 0);
    s.skip(true);
    return next->argument();
  }

  // Runs a command that runs one of its arguments with those arguments bound to the items it
  // takes here, so that what the argument takes is seen.
  void inline_call(const Resolved& r, Stream& s, Outcome& out) {
    const Definition& callee = *r.definition;
    Env& env = envs_.emplace_back();
    for (std::size_t slot = 0; slot < callee.shape.size() && slot < r.shape.size(); ++slot) {
      const auto arg = take_argument(r.shape[slot], s, out);
      if (!arg) continue;
      for (std::size_t p = 0; p < callee.parameter_slot.size() && p < env.bound.size(); ++p) {
        if (callee.parameter_slot[p] == static_cast<int>(slot)) env.bound[p] = *arg;
      }
    }
    s.push(Run{&callee.body, 0, static_cast<std::uint32_t>(callee.body.size()), &env});
  }

  // The definition's own parameters that an item handed to a key-value reader holds as a
  // whole entry of the list: `{#1}`, `{/tikz/.cd,#1}`, `{font=\small,#2}`; not a value
  // (`{width=#1}`) or part of a name.
  void mark_keyval(const Seen& seen, int depth) {
    const BodyItem& it = seen.item();
    if (it.kind == Kind::Group || it.kind == Kind::Bracket) {
      mark_keyval(seen.argument(), depth);
    } else {
      mark_entry(Run{seen.body, seen.index, seen.index + 1, seen.env}, seen.index, depth);
    }
  }

  void mark_keyval(const Run& r, int depth) {
    if (depth > 8 || r.body == nullptr) return;
    const auto ends_entry = [](const BodyItem& it) {
      return it.kind == Kind::Other && it.last == ',';
    };
    const auto starts_entry = [](const BodyItem& it) {
      return it.kind == Kind::Other && it.first == ',';
    };
    std::uint32_t previous = r.end; // none yet
    for (std::uint32_t i = r.pos; i < r.end;) {
      const BodyItem& it = (*r.body)[i];
      const std::uint32_t next =
          it.kind == Kind::Group || it.kind == Kind::Bracket ? it.end : i + 1;
      const bool alone_before = previous == r.end || ends_entry((*r.body)[previous]);
      const bool alone_after = next >= r.end || starts_entry((*r.body)[next]);
      if (alone_before && alone_after) mark_entry(r, i, depth);
      previous = i;
      i = next;
    }
  }

  // An item that stands alone as an entry: a parameter, or a local macro that holds one.
  void mark_entry(const Run& r, std::uint32_t i, int depth) {
    const BodyItem& it = (*r.body)[i];
    if (it.kind == Kind::Parameter) {
      if (r.env == &root_) {
        keyval_parameters_.insert(it.parameter);
      } else if (r.env != nullptr && r.env->bound[it.parameter - 1]) {
        mark_keyval(*r.env->bound[it.parameter - 1], depth + 1);
      }
    } else if (it.kind == Kind::Command && r.env == &root_) {
      if (const auto local = locals_.find(it.name); local != locals_.end())
        keyval_parameters_.insert(local->second.begin(), local->second.end());
    }
  }

  // `\def\tmp{#1}` in the body: \tmp stands for #1 where it is handed on (listings'
  // `\expandafter\lstset\expandafter{\lst@set}`).
  void collect_locals() {
    const Body& b = d_.body;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
      if (b[i].kind != Kind::Command ||
          (!one_of(b[i].name, kDefWords) && !one_of(b[i].name, kLetWords)))
        continue;
      std::size_t j = i + 1;
      while (j < b.size() && b[j].kind == Kind::Command && b[j].name == "expandafter")
        ++j;
      if (j < b.size() && b[j].kind == Kind::Command) locally_defined_.insert(b[j].name);
    }
    for (std::size_t i = 0; i + 2 < b.size(); ++i) {
      if (b[i].kind != Kind::Command || !one_of(b[i].name, kDefWords)) continue;
      if (b[i + 1].kind != Kind::Command || b[i + 2].kind != Kind::Group) continue;
      std::vector<int>& params = locals_[b[i + 1].name];
      for (std::uint32_t j = static_cast<std::uint32_t>(i) + 3; j < b[i + 2].end; ++j) {
        if (b[j].kind == Kind::Parameter) params.push_back(b[j].parameter);
      }
    }
  }

  const Definition& d_;
  CommandCatalogue& catalogue_;
  Env root_;
  std::deque<Env> envs_;
  std::set<int> keyval_parameters_;
  std::unordered_map<std::string, std::vector<int>> locals_;
  std::set<std::string> locally_defined_;
  std::size_t steps_ = 0;
  int forks_ = 0;
  int inlined_ = 0;
  std::set<const Definition*> inlined_definitions_; // each is followed into once a run
};

} // namespace

Evaluation evaluate(const Definition& definition, CommandCatalogue& catalogue) {
  return Evaluator(definition, catalogue).evaluate();
}

} // namespace quorvel::tools::gen_data
