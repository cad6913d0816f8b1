/*
 * Writes findings as indented JSON by appending to one string. `to_json` reserves space and starts
 * a `JsonWriter`, whose `array`, `open_object`, `key` and `member` calls nest as the output does.
 * Two pieces of state tie them together: `depth_` gives the indentation, and `first_member_` tells
 * `key` whether a comma is due. Each open must therefore be matched by its close, and each value
 * must directly follow its key.
 */
#include "linter/render.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>
#include <iterator>

namespace quorvel::linter::render {

namespace {

// Writes the findings as pretty-printed JSON (two spaces per level, "key": value), one value at
// a time straight into the output: linear in the number of findings, no document is built.
class JsonWriter {
public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void findings(const std::vector<Finding>& list) {
    array(list, [&](const Finding& finding) { this->finding(finding); });
  }

private:
  template <class T, class Write>
  void array(const std::vector<T>& items, const Write& write) {
    // An empty list stays on one line, as in `"related": []`.
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    ++depth_;
    // Local rather than a member, so an array nested inside an item cannot disturb the commas of
    // the outer one.
    bool first = true;
    for (const T& item : items) {
      if (!first) out_ += ',';
      first = false;
      line();
      write(item);
    }
    // Lowered before the line break so that the bracket lines up with the line that opened the
    // array. A finding's braces stand at depth 1 (2 spaces), its members at depth 2 (4 spaces).
    --depth_;
    line();
    out_ += ']';
  }

  void open_object() {
    out_ += '{';
    ++depth_;
    first_member_ = true;
  }
  void close_object() {
    --depth_;
    line();
    out_ += '}';
    // One flag is enough for nested objects: opening sets it, and once an object closes, the
    // object around it already has a member, so its next key needs a comma.
    first_member_ = false;
  }
  void key(std::string_view name) {
    if (!first_member_) out_ += ',';
    first_member_ = false;
    line();
    string(name);
    out_ += ": ";
  }
  void member(std::string_view name, std::string_view value) {
    key(name);
    string(value);
  }
  void member(std::string_view name, std::size_t value) {
    key(name);
    const fmt::format_int digits(value);
    out_.append(digits.data(), digits.size());
  }

  void finding(const Finding& finding) {
    open_object();
    member("rule", finding.rule);
    member("severity", severity_name(finding.severity));
    member("path", finding.path);
    member("start", finding.start);
    member("end", finding.end);
    member("message", finding.message);
    if (finding.fix) {
      key("fix");
      open_object();
      key("edits");
      array(finding.fix->edits, [&](const FixEdit& edit) {
        open_object();
        member("content", edit.content);
        member("start", edit.start);
        member("end", edit.end);
        // Left out, not written as null, when the edit has no path of its own.
        if (edit.path) member("path", *edit.path);
        close_object();
      });
      first_member_ = false;
      member("applicability", applicability_name(finding.fix->applicability));
      member("description", finding.fix->description);
      close_object();
    }
    key("related");
    array(finding.related, [&](const RelatedInfo& related) {
      open_object();
      member("path", related.path);
      member("start", related.start);
      member("end", related.end);
      member("message", related.message);
      close_object();
    });
    first_member_ = false;
    close_object();
  }

  // The bytes that JSON allows unescaped within ASCII; 0x7F is among them. Bytes from 0x80 up need
  // the UTF-8 check first.
  static bool is_plain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
  }

  void line() {
    out_ += '\n';
    out_.append(2 * depth_, ' ');
  }

  // A JSON string with the standard escapes; control characters as \u00XX, other characters as
  // they are, and every byte that is not part of well-formed UTF-8 as U+FFFD.
  void string(std::string_view text) {
    out_ += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
      // A run of bytes that stand as they are.
      std::size_t run = pos;
      while (run < text.size() && is_plain(static_cast<unsigned char>(text[run])))
        ++run;
      out_.append(text.substr(pos, run - pos));
      pos = run;
      // The run may have reached the end, where there is no byte left to read.
      if (pos == text.size()) break;
      const auto byte = static_cast<unsigned char>(text[pos]);
      switch (byte) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (byte < 0x20) {
          fmt::format_to(std::back_inserter(out_), "\\u{:04x}", byte);
          break;
        }
        const std::size_t length = unicode::sequence_length(byte);
        // The length test catches a sequence cut off by the end of the text: a two-byte lead as
        // the last byte has 2 > 1 and is replaced.
        if (length <= text.size() - pos && unicode::is_valid_utf8(text.substr(pos, length))) {
          out_.append(text.substr(pos, length));
          pos += length;
          // Skips the `++pos` below, since the whole sequence has been passed already.
          continue;
        }
        // U+FFFD in UTF-8. Only this one byte is consumed, so the bytes after it are judged afresh
        // and a plain character behind a broken lead byte survives.
        out_ += "\xEF\xBF\xBD";
      }
      ++pos;
    }
    out_ += '"';
  }

  std::string& out_;
  std::size_t depth_ = 0;
  bool first_member_ = true;
};

} // namespace

std::string to_json(const std::vector<Finding>& findings) {
  // About what the keys, numbers and indentation of one finding take, plus its texts.
  std::size_t estimate = 2;
  // The estimate only sizes the reservation. Texts of fixes and related locations are not counted,
  // so the string may still grow.
  for (const Finding& finding : findings) {
    estimate += 160 + finding.path.size() + finding.message.size() + finding.rule.size();
  }
  std::string out;
  out.reserve(estimate);
  JsonWriter(out).findings(findings);
  return out;
}

} // namespace quorvel::linter::render
