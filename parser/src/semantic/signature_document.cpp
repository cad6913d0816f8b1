/*
 * Turns the JSON text of a signature document into a SignatureDb, or into one message that says
 * what is wrong and where. Parsing runs first, with DuplicateKeyCheck watching the parser's
 * events; then Reader walks the parsed tree and fills the database. Each reading step returns
 * false on failure and its caller returns at once, so the first fault in document order is the one
 * reported. A path such as `commands.href.args[1]` is built on the way down to locate it.
 * load_signature_document wraps this for bundled data, where a fault is an internal error.
 */
#include "semantic/signature_document.hpp"

#include "base/internal_error.hpp"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvel::semantic {

namespace {

using Json = nlohmann::ordered_json;

// ---- duplicate keys -----------------------------------------------------------------------
// The JSON library keeps one of two equal keys silently, so a parse callback watches every
// object for a key given twice and remembers the first one with its path.
class DuplicateKeyCheck {
public:
  // Called by the parser for each event. `frames_` mirrors the open containers: a start event
  // pushes a frame and the matching end event pops it.
  bool operator()(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
    case Json::parse_event_t::object_start:
      frames_.push_back(Frame{true, {}, {}, 0});
      break;
    case Json::parse_event_t::array_start:
      frames_.push_back(Frame{false, {}, {}, 0});
      break;
    case Json::parse_event_t::object_end:
    case Json::parse_event_t::array_end:
      if (!frames_.empty()) frames_.pop_back();
      // Runs after the pop, so the container just closed counts as an element of its parent array,
      // not of itself.
      count_element();
      break;
    case Json::parse_event_t::key:
      if (!frames_.empty() && parsed.is_string()) key(parsed.get_ref<const std::string&>());
      break;
    case Json::parse_event_t::value:
      count_element();
      break;
    }
    // True tells the parser to keep the value. A duplicate does not stop the parse; it is only
    // remembered in `error_`.
    return true;
  }

  const std::string& error() const { return error_; }

private:
  // The state of one open container. `keys` and `key` are used for objects and `elements` for
  // arrays.
  struct Frame {
    bool is_object;
    std::unordered_set<std::string> keys;
    std::string key;      // the key whose value is being read (objects)
    std::size_t elements; // the elements read so far (arrays)
  };

  void count_element() {
    // Since the count rises after an element is finished, it equals the index of the element being
    // read: after `"req"` in `["req", {...}]` it is 1, the index of the object.
    if (!frames_.empty() && !frames_.back().is_object) ++frames_.back().elements;
  }

  void key(const std::string& name) {
    Frame& top = frames_.back();
    // `insert` reports false in `second` when the key was already there. The test of `error_`
    // keeps the first duplicate when several follow.
    if (!top.keys.insert(name).second && error_.empty()) {
      error_ = "duplicate field `" + name + "`";
      const std::string path = container_path();
      if (!path.empty()) error_ += " at " + path;
    }
    top.key = name;
  }

  // The path from the root to the innermost open container, e.g. `commands.href.args[1]`.
  std::string container_path() const {
    std::string path;
    // The innermost container is left out because the message names the duplicate key itself. For
    // a second `kind` in the second argument of `href`, the outer frames give `commands`, `.href`,
    // `.args` and `[1]`. A duplicate at the root gives an empty path, and writing the bound as `i
    // + 1` avoids wrapping below zero when no frame is open.
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.is_object) {
        if (!path.empty()) path += '.';
        path += f.key;
      } else {
        path += '[' + std::to_string(f.elements) + ']';
      }
    }
    return path;
  }

  std::vector<Frame> frames_;
  std::string error_;
};

// ---- typed reading ------------------------------------------------------------------------

// How a value appears in a message: "string \"x\"", "integer `3`", "map", ...
std::string describe(const Json& v) {
  switch (v.type()) {
  case Json::value_t::null:
    return "null";
  case Json::value_t::boolean:
    return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
  case Json::value_t::number_integer:
  case Json::value_t::number_unsigned:
    return "integer `" + v.dump() + "`";
  case Json::value_t::number_float:
    return "floating point `" + v.dump() + "`";
  case Json::value_t::string:
    // The `replace` handler substitutes invalid UTF-8, where the default handler of `dump` would
    // throw while the message is being built.
    return "string " + v.dump(-1, ' ', false, Json::error_handler_t::replace);
  case Json::value_t::array:
    return "sequence";
  case Json::value_t::object:
    return "map";
  default:
    return "value";
  }
}

// Pairs the JSON spelling of each enum value with the value, so that reading and the list in error
// messages come from one table. `expected` keeps table order: for kArgKinds it gives "`req`,
// `opt`".
template <class Enum, std::size_t N>
struct EnumNames {
  std::array<std::pair<std::string_view, Enum>, N> values;

  std::optional<Enum> find(std::string_view name) const {
    for (const auto& [text, value] : values) {
      if (text == name) return value;
    }
    return std::nullopt;
  }
  std::string expected() const {
    std::string out;
    for (const auto& entry : values) {
      if (!out.empty()) out += ", ";
      out += "`" + std::string(entry.first) + "`";
    }
    return out;
  }
};

constexpr EnumNames<ArgKind, 2> kArgKinds{{{{"req", ArgKind::Req}, {"opt", ArgKind::Opt}}}};
constexpr EnumNames<ContentKind, 4> kContentKinds{{{{"opaque", ContentKind::Opaque},
                                                    {"prose", ContentKind::Prose},
                                                    {"tokenList", ContentKind::TokenList},
                                                    {"keyval", ContentKind::Keyval}}}};
constexpr EnumNames<ArgDomain, 3> kDomains{
    {{{"unknown", ArgDomain::Unknown}, {"math", ArgDomain::Math}, {"text", ArgDomain::Text}}}};
constexpr EnumNames<CitationStyle, 3> kCitationStyles{
    {{{"textual", CitationStyle::Textual},
      {"postpositive", CitationStyle::Postpositive},
      {"ambiguous", CitationStyle::Ambiguous}}}};
constexpr EnumNames<OutlineKind, 3> kOutlineKinds{{{{"float", OutlineKind::Float},
                                                    {"theorem", OutlineKind::Theorem},
                                                    {"frame", OutlineKind::Frame}}}};

// These lists serve only as message text. The accepted fields are decided by the branches in
// Reader and by the flag tables, so a new field has to be added in both places.
constexpr std::string_view kRootFields = "`_comment`, `commands`, `environments`";
constexpr std::string_view kCommandFields =
    "`args`, `sectioning`, `verbatim`, `verbatimDelimited`, "
    "`rule`, `inline`, `citation`, `block`";
constexpr std::string_view kEnvironmentFields =
    "`args`, `verbatimBody`, `verbatimArg`, `math`, `code`, `statementBody`, `labelKey`, "
    "`captionContainer`, `align`, `noIndent`, `list`, `block`, `outline`";

// Ties a JSON key to a bool member, so one branch in Reader::environment can read all the plain
// flags.
struct EnvironmentFlag {
  std::string_view key;
  bool EnvironmentSignature::*member;
};
// The size is written out, so it has to grow with each new row. A size larger than the number of
// rows would leave entries with an empty key and a null member pointer.
constexpr std::array<EnvironmentFlag, 11> kEnvironmentFlags{{
    {"verbatimBody", &EnvironmentSignature::verbatim_body},
    {"verbatimArg", &EnvironmentSignature::verbatim_arg},
    {"math", &EnvironmentSignature::math},
    {"code", &EnvironmentSignature::code},
    {"statementBody", &EnvironmentSignature::statement_body},
    {"labelKey", &EnvironmentSignature::label_key},
    {"captionContainer", &EnvironmentSignature::caption_container},
    {"align", &EnvironmentSignature::align},
    {"noIndent", &EnvironmentSignature::no_indent},
    {"list", &EnvironmentSignature::list},
    {"block", &EnvironmentSignature::block},
}};

// The same pairing for commands; their other fields, `args`, `sectioning` and `citation`, have
// branches of their own.
struct CommandFlag {
  std::string_view key;
  bool CommandSignature::*member;
};
constexpr std::array<CommandFlag, 5> kCommandFlags{{
    {"verbatim", &CommandSignature::verbatim},
    {"verbatimDelimited", &CommandSignature::verbatim_delimited},
    {"rule", &CommandSignature::rule},
    {"inline", &CommandSignature::is_inline},
    {"block", &CommandSignature::block},
}};

// Reads the parsed document into a database; the first failure is kept as the message.
class Reader {
public:
  // Neither section is required, so an empty object gives an empty database. On failure `db` may
  // already hold the records read before the fault, and the caller must discard it.
  bool root(const Json& doc, SignatureDb& db) {
    if (!doc.is_object()) return fail("invalid type: " + describe(doc) + ", expected struct RawDb");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      if (key == "_comment") continue;
      if (key == "commands") {
        if (!names(it.value(), key, "struct RawCommand", db)) return false;
      } else if (key == "environments") {
        if (!names(it.value(), key, "struct RawEnvironment", db)) return false;
      } else {
        // The empty path makes fail_at leave out the ` at ...` part, since the field sits at the
        // root.
        return unknown_field(key, kRootFields, "struct RawDb", "");
      }
    }
    return true;
  }

  const std::string& error() const { return error_; }

private:
  // Returns false so that a caller can record the message and leave in one statement.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // Appends the kind of record and the place in brackets. A bad field in `href` ends with "(struct
  // RawCommand at commands.href)".
  bool fail_at(std::string message, std::string_view record, const std::string& path) {
    message += " (";
    message += record;
    if (!path.empty()) message += " at " + path;
    message += ")";
    return fail(std::move(message));
  }
  bool unknown_field(const std::string& key, std::string_view expected, std::string_view record,
                     const std::string& path) {
    return fail_at("unknown field `" + key + "`, expected one of " + std::string(expected), record,
                   path);
  }
  bool wrong_type(const Json& v, std::string_view expected, std::string_view record,
                  const std::string& path) {
    return fail_at("invalid type: " + describe(v) + ", expected " + std::string(expected), record,
                   path);
  }

  // `commands` or `environments`: a map from names to records.
  bool names(const Json& map, const std::string& key, std::string_view record, SignatureDb& db) {
    if (!map.is_object()) return wrong_type(map, "a map", "struct RawDb", key);
    // One loop serves both sections; this picks the signature type and the insertion.
    const bool commands = key == "commands";
    for (auto it = map.begin(); it != map.end(); ++it) {
      const std::string path = key + "." + it.key();
      if (!it.value().is_object()) return wrong_type(it.value(), record, record, path);
      if (commands) {
        CommandSignature sig;
        if (!command(it.value(), path, sig)) return false;
        // The record is inserted only once it has been read in full, so a faulty one never enters
        // the database.
        db.insert_command(CompactString(it.key()), std::move(sig));
      } else {
        EnvironmentSignature sig;
        if (!environment(it.value(), path, sig)) return false;
        db.insert_environment(CompactString(it.key()), std::move(sig));
      }
    }
    return true;
  }

  // `sig` arrives with default values, and a field missing from the object keeps its default: no
  // arguments, flags off and the optionals empty.
  bool command(const Json& obj, const std::string& path, CommandSignature& sig) {
    constexpr std::string_view record = "struct RawCommand";
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      if (key == "args") {
        if (!args(v, path + ".args", record, sig.args)) return false;
      } else if (key == "sectioning") {
        if (!sectioning(v, path, sig.sectioning)) return false;
      } else if (key == "citation") {
        if (!optional_enum(v, kCitationStyles, record, path + ".citation", sig.citation)) {
          return false;
        }
      } else if (const CommandFlag* flag = find_flag(kCommandFlags, key)) {
        // `flag->member` selects which bool of `sig` is written: for the key `inline` it is
        // `is_inline`.
        if (!boolean(v, record, path + "." + key, sig.*(flag->member))) return false;
      } else {
        return unknown_field(key, kCommandFields, record, path);
      }
    }
    return true;
  }

  // Works like `command`, with `outline` as the one enumeration field.
  bool environment(const Json& obj, const std::string& path, EnvironmentSignature& sig) {
    constexpr std::string_view record = "struct RawEnvironment";
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      if (key == "args") {
        if (!args(v, path + ".args", record, sig.args)) return false;
      } else if (key == "outline") {
        if (!optional_enum(v, kOutlineKinds, record, path + ".outline", sig.outline)) return false;
      } else if (const EnvironmentFlag* flag = find_flag(kEnvironmentFlags, key)) {
        if (!boolean(v, record, path + "." + key, sig.*(flag->member))) return false;
      } else {
        return unknown_field(key, kEnvironmentFields, record, path);
      }
    }
    return true;
  }

  // Returns a pointer into the constant table, or null for an unlisted key, which the callers turn
  // into an unknown-field message.
  template <class Flags>
  static const typename Flags::value_type* find_flag(const Flags& flags, std::string_view key) {
    for (const auto& flag : flags) {
      if (flag.key == key) return &flag;
    }
    return nullptr;
  }

  // Accepts only true and false. Numbers and strings are refused, and so is null, unlike in the
  // optional fields.
  bool boolean(const Json& v, std::string_view record, const std::string& path, bool& out) {
    if (!v.is_boolean()) return wrong_type(v, "a boolean", record, path);
    out = v.get<bool>();
    return true;
  }

  bool sectioning(const Json& v, const std::string& path, std::optional<std::uint8_t>& out) {
    constexpr std::string_view record = "struct RawCommand";
    // Null means the same as leaving the field out.
    if (v.is_null()) return true;
    // The range is tested on the 64-bit value, before the cast could wrap it: 255 is stored, while
    // 256 would otherwise become 0.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= 255) {
      out = static_cast<std::uint8_t>(v.get<std::uint64_t>());
      return true;
    }
    // Reached by integers outside 0 to 255, such as -1 or 256, which get a message about the
    // value. A fraction or a string falls through to the message about the type.
    if (v.is_number_integer()) {
      return fail_at("invalid value: " + describe(v) + ", expected u8", record,
                     path + ".sectioning");
    }
    return wrong_type(v, "u8", record, path + ".sectioning");
  }

  // An enumeration value that may be null (absent).
  template <class Enum, std::size_t N>
  bool optional_enum(const Json& v, const EnumNames<Enum, N>& names, std::string_view record,
                     const std::string& path, std::optional<Enum>& out) {
    if (v.is_null()) return true;
    if (!v.is_string()) return wrong_type(v, "one of " + names.expected(), record, path);
    return enum_string(v.get_ref<const std::string&>(), names, record, path, out);
  }

  template <class Enum, std::size_t N>
  bool enum_string(const std::string& text, const EnumNames<Enum, N>& names,
                   std::string_view record, const std::string& path, std::optional<Enum>& out) {
    // `out` is overwritten even on failure, when it becomes empty; callers look at it only after a
    // true result.
    out = names.find(text);
    if (out) return true;
    return fail_at("unknown variant `" + text + "`, expected one of " + names.expected(), record,
                   path);
  }

  // An enumeration value inside the object form of an argument: a string, or a map whose
  // single key is the value and whose value is null.
  template <class Enum, std::size_t N>
  bool arg_enum(const Json& v, const EnumNames<Enum, N>& names, const std::string& path,
                Enum& out) {
    constexpr std::string_view record = "struct variant RawArg::Full";
    std::optional<Enum> found;
    if (v.is_string()) {
      if (!enum_string(v.get_ref<const std::string&>(), names, record, path, found)) return false;
    } else if (v.is_object()) {
      // This must come before the calls to `begin()` below, because an empty object has no first
      // entry to read.
      if (v.size() != 1) {
        return fail_at("invalid value: map, expected map with a single key", record, path);
      }
      if (!v.begin().value().is_null()) {
        return fail_at("invalid type: " + describe(v.begin().value()) +
                           ", expected null as the value of a map with a single key",
                       record, path);
      }
      if (!enum_string(v.begin().key(), names, record, path, found)) return false;
    } else {
      return wrong_type(v, "string or map", record, path);
    }
    // Both accepted forms pass through enum_string, which returns true only with a value in
    // `found`, so the dereference holds.
    out = *found;
    return true;
  }

  // Collects the specs in a local vector and hands it over as an owned list at the end, so `out`
  // stays unchanged when one argument fails. An empty array gives an empty list.
  bool args(const Json& v, const std::string& path, std::string_view record, ArgList& out) {
    if (!v.is_array()) return wrong_type(v, "a sequence", record, path);
    std::vector<ArgSpec> specs;
    specs.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      ArgSpec spec;
      if (!arg(v[i], path + "[" + std::to_string(i) + "]", spec)) return false;
      specs.push_back(spec);
    }
    out = ArgList(std::move(specs));
    return true;
  }

  // One argument: the short form "req" / "opt", else the object form.
  bool arg(const Json& v, const std::string& path, ArgSpec& out) {
    if (v.is_string()) {
      // A string other than `req` or `opt` is not reported here. It falls through to the object
      // test and gets the general message that no form matched.
      const std::optional<ArgKind> kind = kArgKinds.find(v.get_ref<const std::string&>());
      if (kind) {
        out = *kind == ArgKind::Req ? ArgSpec::req() : ArgSpec::opt();
        return true;
      }
    }
    if (!v.is_object()) {
      return fail("data did not match any variant of untagged enum RawArg at " + path);
    }
    return full_arg(v, path, out);
  }

  // Fills a local spec with the fields in whatever order they come and copies it out at the end.
  // `{"kind": "opt", "content": "keyval"}` gives an optional argument with Keyval content, Unknown
  // domain and no verbatim.
  bool full_arg(const Json& obj, const std::string& path, ArgSpec& out) {
    // Kept apart from `spec.kind`, whose default is Req, so that a missing `kind` can be told from
    // an explicit `req`.
    std::optional<ArgKind> kind;
    ArgSpec spec;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      const std::string field = path + "." + key;
      if (key == "kind") {
        ArgKind k = ArgKind::Req;
        if (!arg_enum(it.value(), kArgKinds, field, k)) return false;
        kind = k;
      } else if (key == "content") {
        if (!arg_enum(it.value(), kContentKinds, field, spec.content)) return false;
      } else if (key == "domain") {
        if (!arg_enum(it.value(), kDomains, field, spec.domain)) return false;
      } else if (key == "verbatim") {
        if (!boolean(it.value(), "struct variant RawArg::Full", field, spec.verbatim)) {
          return false;
        }
      }
      // Other keys of the object form are ignored.
    }
    if (!kind) return fail_at("missing field `kind`", "struct variant RawArg::Full", path);
    spec.kind = *kind;
    // Derived from `kind` rather than read, which keeps the rule of ArgSpec that the two agree.
    spec.required = *kind == ArgKind::Req;
    out = spec;
    return true;
  }

  std::string error_;
};

} // namespace

// The result carries either a database or an error message. The steps run in a fixed order,
// because Reader works on the finished tree, where a repeated key can no longer be seen.
SignatureDocument read_signature_document(std::string_view text) {
  SignatureDocument result;
  DuplicateKeyCheck duplicates;
  Json doc;
  try {
    doc = Json::parse(
        text.begin(), text.end(),
        [&duplicates](int, Json::parse_event_t event, Json& parsed) {
          // The check is captured by reference, so what it found is still there after the parse,
          // even if the parser throws.
          return duplicates(event, parsed);
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const Json::exception& e) {
    // A duplicate key seen before the syntax error is the earlier fault.
    result.error = duplicates.error().empty() ? e.what() : duplicates.error();
    return result;
  }
  // Tested before Reader runs, so a duplicate key is reported ahead of any unknown field or wrong
  // type in the same document.
  if (!duplicates.error().empty()) {
    result.error = duplicates.error();
    return result;
  }
  // Filled locally and moved into the result only on success, so a partly read database is not
  // returned.
  SignatureDb db;
  Reader reader;
  if (!reader.root(doc, db)) {
    result.error = reader.error();
    return result;
  }
  result.db.emplace(std::move(db));
  return result;
}

// For text that is expected to be valid: a failure becomes an internal error that carries the
// reader's message, instead of a result to check.
SignatureDb load_signature_document(std::string_view text) {
  SignatureDocument document = read_signature_document(text);
  if (!document.db) {
    base::internal_error("bundled data/signatures.json must be valid: " + document.error);
  }
  // Without the move, returning the dereferenced value would copy all the maps.
  return std::move(*document.db);
}

} // namespace quorvel::semantic
