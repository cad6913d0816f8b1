// The language server through the built binary: framed messages written to its standard
// input, its answers read back from its standard output.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::testing {
namespace {

using Json = nlohmann::json;

// Content-Length counts the bytes of the body alone, without the header or the blank line.
// std::string::size gives bytes, so a body with characters outside ASCII is still measured
// correctly; {"a":1} goes out under Content-Length: 7.
std::string framed(const Json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The id is what response_to later looks for, so ids within one session must differ. Leaving out
// params sends an empty object, while passing nullptr sends an explicit null; the server may judge
// the two differently, and several tests send the empty object to provoke an invalid-params error.
Json request(int id, const std::string& method, Json params = Json::object()) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// Without an id the protocol gives the message no answer, so tests observe its effect through
// later responses or through what the server publishes.
Json notification(const std::string& method, Json params = Json::object()) {
  return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// Frames follow one another with no separator, because the length in a header tells the reader
// where the next frame begins.
std::string session(const std::vector<Json>& messages) {
  std::string input;
  for (const Json& message : messages)
    input += framed(message);
  return input;
}

// The messages of the server's output; a broken frame fails the test.
std::vector<Json> messages_of(const std::string& out) {
  std::vector<Json> messages;
  // Between rounds this index stands on the first byte of a header. A wrong length in one frame
  // therefore shows up as a bad header or a parse error in this frame or the next.
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t header_end = out.find("\r\n\r\n", at);
    EXPECT_NE(header_end, std::string::npos) << out.substr(at);
    // An EXPECT records the failure and carries on, and ASSERT cannot be used in a function that
    // returns a value. Leaving the loop by hand keeps npos out of the arithmetic below.
    if (header_end == std::string::npos) break;
    const std::string header = out.substr(at, header_end - at);
    EXPECT_EQ(header.rfind("Content-Length: ", 0), 0u) << header;
    // The 16 skipped characters are the prefix "Content-Length: " itself. If no number follows,
    // stoul throws, which the test framework reports as a failure of the running test.
    const std::size_t length = std::stoul(header.substr(16));
    // substr stops at the end of the output without complaint, so a body shorter than announced
    // reaches the parser cut off, and the parser throws.
    messages.push_back(Json::parse(out.substr(header_end + 4, length)));
    // The 4 is the blank-line separator, two CR LF pairs. With a header of 17 bytes at 0 and a
    // length of 7, the next frame starts at 17 + 4 + 7 = 28.
    at = header_end + 4 + length;
  }
  return messages;
}

// The response to a request id; null when there is none.
Json response_to(const std::vector<Json>& messages, int id) {
  // Messages with a method are skipped because the server numbers its own requests independently:
  // its first one has id 1, the same as the usual initialize request. An error answer with a null
  // id does not match any number.
  for (const Json& message : messages)
    if (!message.contains("method") && message.contains("id") && message["id"] == id)
      return message;
  // Indexing this null with a key gives null again instead of failing. A test that has to tell a
  // null result from an absent answer must compare the whole message or check the number of
  // messages, as Lifecycle does.
  return nullptr;
}

// Messages with an id are left out because they are requests from the server. Responses have no
// method, so value falls back to the empty string and they do not match. The order of the output
// is kept, so back() is the latest notification.
std::vector<Json> notifications(const std::vector<Json>& messages, const std::string& method) {
  std::vector<Json> found;
  for (const Json& message : messages)
    if (message.value("method", "") == method && !message.contains("id")) found.push_back(message);
  return found;
}

// A null rootUri means that no workspace folder is open. What the server knows about neighbouring
// files must then come from the locations of the opened documents.
Json initialize(int id = 1, Json capabilities = Json::object()) {
  return request(
      id, "initialize",
      Json{{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
}

// Id 90 is taken by this shared message, so a test that uses it must keep its own ids clear of 90.
// Its params are an explicit null, not the empty object that request would put in by default.
const Json kShutdown = request(90, "shutdown", nullptr);
const Json kExit = notification("exit", nullptr);

// The whole input is fixed before the server starts, so a test cannot wait for one answer before
// sending the next message. Later messages may already be waiting while an earlier one is worked
// on, and expectations must hold for either timing. The tail follows the last frame as raw bytes,
// which lets a test send what framed cannot produce.
RunResult serve(const Sandbox& tree, const std::vector<Json>& messages,
                const std::string& tail = "") {
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = session(messages) + tail;
  // The endpoint directory is placed inside the sandbox so that a test run does not meet the
  // endpoints of a server the user has running.
  options.env["QUORVEL_IPC_DIR"] = tree.path("ipc").string();
  return run_quorvel({"lsp"}, options);
}

std::string file_uri(const std::filesystem::path& path) {
  return "file://" + path.string();
}

// The text travels in the message, separately from the file on disk. Tests that also run the
// command line on the file pass the same string to both, or the two results could not be compared.
// The version comes back in the published diagnostics.
Json did_open(const std::string& uri, const std::string& text, int version = 1) {
  return notification(
      "textDocument/didOpen",
      Json{{"textDocument",
            Json{{"uri", uri}, {"languageId", "latex"}, {"version", version}, {"text", text}}}});
}

TEST(LanguageServer, Lifecycle) {
  Sandbox tree;
  const RunResult r = serve(tree, {initialize(), notification("initialized"), kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard error must stay empty on a normal run, since EndingsAndBrokenFrames treats any text
  // there as the report of a failure.
  EXPECT_EQ(r.err, "");
  const std::vector<Json> messages = messages_of(r.out);
  const Json init = response_to(messages, 1);
  // The lookups below work on a const value, where the JSON library throws on a null. Stopping
  // here reports the raw output instead.
  ASSERT_TRUE(init.is_object()) << r.out;
  EXPECT_EQ(init["jsonrpc"], "2.0");
  const Json& capabilities = init["result"]["capabilities"];
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  // In the protocol 2 stands for incremental synchronisation: the client may send changed ranges
  // instead of the full text.
  EXPECT_EQ(capabilities["textDocumentSync"], 2);
  EXPECT_EQ(capabilities["documentFormattingProvider"], true);
  // The extra parentheses around the expected value are needed because the preprocessor splits
  // macro arguments at commas inside braces.
  EXPECT_EQ(capabilities["completionProvider"],
            (Json{{"triggerCharacters", {"\\", "{", "/", "@"}}, {"resolveProvider", true}}));
  // A braced list becomes an object only when every element is a pair that starts with a string.
  // These elements are plain strings, so the expected value is an array of two command names.
  EXPECT_EQ(capabilities["executeCommandProvider"]["commands"],
            (Json{"quorvel.changeEnvironment", "reradu.changeEnvironment"}));
  EXPECT_EQ(capabilities["experimental"], (Json{{"textDocumentForwardSearch", true}}));
  // Pull diagnostics only for a client that announced them.
  EXPECT_FALSE(capabilities.contains("diagnosticProvider"));
  // The result holds capabilities and nothing beside it, so a field added next to it has to be
  // added here too.
  EXPECT_EQ(init["result"].size(), 1u);
  // Comparing the whole message proves that the result key is present and null, which a lookup of
  // the key alone would not show.
  EXPECT_EQ(response_to(messages, 90), (Json{{"jsonrpc", "2.0"}, {"id", 90}, {"result", nullptr}}));
  // The two messages are the answers to initialize and shutdown. A log message or a server request
  // sent to a client without capabilities would raise the count.
  EXPECT_EQ(messages.size(), 2u) << r.out;
}

// How the connection ends decides the status: a broken input, or an end before `initialize`,
// is an error.
TEST(LanguageServer, EndingsAndBrokenFrames) {
  // The messages are framed properly and the tail is appended as it stands. The err field holds
  // just the specific part of the error; the loop adds the program's prefix and the line break,
  // and an empty err means that nothing may be printed.
  const struct {
    std::vector<Json> messages;
    std::string tail;
    int status;
    std::string err;
  } cases[] = {
      {{initialize(), kShutdown, kExit}, "", 0, ""},
      {{initialize(), kShutdown}, "", 0, ""},
      // An `exit` without `shutdown` is ignored: the end of the input ends the server.
      {{initialize(), kExit}, "", 0, ""},
      {{initialize()}, "", 0, ""},
      {{kExit}, "", 1, "the client sent exit before initialize"},
      {{}, "", 1, "the input ended before initialize"},
      // Whatever follows `exit` is not read.
      {{initialize(), kShutdown, kExit}, "garbage\r\n\r\n", 0, ""},
      {{initialize()},
       "Content-Length: abc\r\n\r\n{}",
       1,
       "malformed header: invalid Content-Length \"abc\""},
      {{initialize()},
       "Content-Length: -1\r\n\r\n{}",
       1,
       "malformed header: invalid Content-Length \"-1\""},
      {{initialize()},
       "Content-Length: 99999999999999999999\r\n\r\n",
       1,
       "malformed header: invalid Content-Length \"99999999999999999999\""},
      {{initialize()},
       "no colon here\r\n\r\n{}",
       1,
       "malformed header: no colon in \"no colon here\""},
      {{initialize()},
       "Content-Type: application/json\r\n\r\n{}",
       1,
       "malformed header: no Content-Length"},
      {{initialize()}, "Content-Length: 100\r\n\r\n{}", 1, "the input ended inside a message body"},
      {{initialize()}, "Content-Length: 2\r\n", 1, "the input ended inside a message header"},
      {{initialize()},
       std::string(10000, 'x'),
       1,
       "malformed header: a line longer than 8192 bytes"},
  };
  // One sandbox serves all the cases, since none of them opens a document or writes a file; each
  // case still starts a server process of its own.
  Sandbox tree;
  for (const auto& c : cases) {
    const RunResult r = serve(tree, c.messages, c.tail);
    // The tail is cut to 60 characters because this string is used just to label failures, and one
    // case sends 10000 bytes.
    const std::string input = session(c.messages) + c.tail.substr(0, 60);
    EXPECT_EQ(r.status, c.status) << input;
    // The comparison is exact. For empty input the expected text is "quorvel: language server
    // error: the input ended before initialize" followed by a line break.
    EXPECT_EQ(r.err, c.err.empty() ? "" : "quorvel: language server error: " + c.err + "\n")
        << input;
    // What came before the broken frame was answered.
    if (!c.messages.empty() && c.messages.front()["method"] == "initialize") {
      EXPECT_TRUE(response_to(messages_of(r.out), 1).is_object()) << input;
    }
  }
}

// Requests the server cannot serve get the protocol's errors, and the server goes on serving.
TEST(LanguageServer, RequestErrors) {
  Sandbox tree;
  // The place of a message matters more than its id. Request 1 and a didOpen come before
  // initialize, request 3 is a second initialize, message 7 has an id but no method, and request 8
  // follows shutdown. Moving one of them changes the error it should provoke.
  const RunResult r =
      serve(tree,
            {request(1, "textDocument/formatting"), notification("textDocument/didOpen"),
             initialize(2), initialize(3), request(4, "textDocument/hover"),
             notification("$/setTrace", Json{{"value", "off"}}), notification("workspace/unknown"),
             request(5, "textDocument/formatting", Json{{"textDocument", Json{{"uri", 7}}}}),
             request(6, "textDocument/formatting",
                     Json{{"textDocument", Json{{"uri", "file:///nowhere/a.tex"}}},
                          {"options", Json{{"tabSize", 2}, {"insertSpaces", true}}}}),
             Json{{"jsonrpc", "2.0"}, {"id", 7}}, request(9, "foo/bar"),
             request(10, "textDocument/hover",
                     Json{{"textDocument", Json{{"uri", "file:///nowhere/a.tex"}}},
                          {"position", Json{{"line", 0}, {"character", 0}}}}),
             kShutdown, request(8, "textDocument/formatting"), kExit},
            "");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  // A successful or absent answer gives a null value. Looking up its code then gives null as well,
  // so the comparison fails with a readable message instead of throwing.
  const auto error_of = [&](int id) {
    const Json answer = response_to(messages, id);
    return answer.is_object() && answer.contains("error") ? answer["error"] : Json();
  };
  // -32002 is the protocol's code for a server that is not initialized yet. The same method sent
  // after shutdown, as request 8, gets -32600 instead.
  EXPECT_EQ(error_of(1)["code"], -32002);
  EXPECT_TRUE(response_to(messages, 2)["result"].is_object());
  // -32600 is the code for an invalid request. Here it answers the second initialize, and the
  // first one stays in force, as the later requests show.
  EXPECT_EQ(error_of(3)["code"], -32600);
  // The default empty params lack the document and the position. Comparing the whole error object
  // also fixes its message and rules out extra fields.
  EXPECT_EQ(error_of(4), (Json{{"code", -32602}, {"message", "invalid hover params"}}));
  EXPECT_EQ(error_of(5), (Json{{"code", -32602}, {"message", "invalid formatting params"}}));
  // A document that is not open has nothing to format or show.
  EXPECT_EQ(response_to(messages, 6)["result"], nullptr);
  EXPECT_EQ(response_to(messages, 10)["result"], nullptr);
  // Having an id makes the message deserve an answer even though it names no method, so it is
  // reported as invalid and not dropped like an unknown notification.
  EXPECT_EQ(error_of(7)["code"], -32600);
  // -32601 is the code for an unknown method. Unknown requests must be answered, because a client
  // would otherwise wait for them; unknown notifications are passed over.
  EXPECT_EQ(error_of(9), (Json{{"code", -32601}, {"message", "unhandled request: foo/bar"}}));
  EXPECT_EQ(error_of(8)["code"], -32600);
  // Answers only: no notification came out of the unknown ones or the one before `initialize`.
  EXPECT_EQ(messages.size(), 11u) << r.out;
}

TEST(LanguageServer, InvalidJsonIsAnsweredWithANullId) {
  Sandbox tree;
  // The object breaks off after a comma, but the header gives its true length. The server can
  // therefore find the next frame and go on, unlike in the broken-frame cases, where the position
  // in the stream is lost and the server ends.
  const std::string body = "{\"jsonrpc\": \"2.0\", \"id\": 5, ";
  // The bad body travels in the tail because framed serialises a Json value and so cannot produce
  // invalid text. The shutdown and exit that follow it have to be part of the tail too.
  const RunResult r = serve(tree, {initialize()},
                            "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body +
                                session({request(6, "shutdown", nullptr), kExit}));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  // The three are the answers to initialize, to the unreadable body and to shutdown. The size is
  // asserted before messages[1] is used.
  ASSERT_EQ(messages.size(), 3u) << r.out;
  // The text does contain an id of 5, but a body that fails to parse yields no id to answer to,
  // and the protocol prescribes null for that case.
  EXPECT_EQ(messages[1]["id"], nullptr);
  EXPECT_EQ(messages[1]["error"]["code"], -32700);
  EXPECT_TRUE(response_to(messages, 6).contains("result"));
}

// Formatting answers with the text `quorvel format` gives the same file, with the configuration
// found from the file's directory; an unchanged or a refused text gives null.
TEST(LanguageServer, Formatting) {
  Sandbox tree;
  // The configuration lies in paper, while the server runs from the sandbox root. The narrow lines
  // can therefore appear in the answer only if the server searches from the document's own
  // directory.
  tree.write("paper/quorvel.toml", "[format]\nline-width = 30\n");
  const std::string messy =
      "\\section{Intro}\nThis    sentence is long enough   to be wrapped at thirty columns.\n";
  const std::string broken = "\\begin{itemize}\n\\item x\n";
  tree.write("paper/a.tex", messy);
  tree.write("paper/broken.tex", broken);
  // The text comes from standard input, with a.tex given as its path, so the command formats the
  // same string the editor will send. The lambda is called on the spot to build the options within
  // the argument.
  const RunResult format = run_quorvel({"format", "--stdin-filepath", "a.tex", "-"}, [&] {
    RunOptions options = tree.in("paper");
    options.stdin_is_null = false;
    options.stdin_text = messy;
    return options;
  }());
  ASSERT_EQ(format.status, 0) << format.err;
  // These checks guard the test's own premises. If formatting left the text as it was, the server
  // would rightly answer null and there would be no edit to compare; likewise the broken file must
  // really be refused.
  ASSERT_NE(format.out, messy);
  const RunResult refused = run_quorvel({"format", "broken.tex"}, tree.in("paper"));
  ASSERT_NE(refused.status, 0);

  const std::string a = file_uri(tree.path("paper/a.tex"));
  const std::string b = file_uri(tree.path("paper/broken.tex"));
  // The tab size of 8 and the use of tabs differ from what the command line was given, which was
  // nothing. The answer must still equal its output, so the project's configuration decides the
  // layout and not the editor's options.
  const auto format_request = [](int id, const std::string& uri) {
    return request(id, "textDocument/formatting",
                   Json{{"textDocument", Json{{"uri", uri}}},
                        {"options", Json{{"tabSize", 8}, {"insertSpaces", false}}}});
  };
  // The formatted text is opened as a document of its own: a change to `a` while its request
  // runs could cancel that request's computation, which then answers null.
  tree.write("paper/c.tex", format.out);
  const std::string c = file_uri(tree.path("paper/c.tex"));
  const RunResult r = serve(tree, {initialize(), did_open(a, messy), format_request(2, a),
                                   did_open(c, format.out), format_request(3, c),
                                   did_open(b, broken), format_request(4, b), kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  const Json edits = response_to(messages, 2)["result"];
  // A null result has size 0, so this also catches a request that was refused or cancelled. The
  // edit is one replacement of the whole document.
  ASSERT_EQ(edits.size(), 1u) << r.out;
  EXPECT_EQ(edits[0]["newText"], format.out);
  // The whole text: two lines and the empty one after the final line break.
  EXPECT_EQ(edits[0]["range"], (Json{{"start", {{"line", 0}, {"character", 0}}},
                                     {"end", {{"line", 2}, {"character", 0}}}}));
  // An unchanged text and a text the formatter refuses have nothing to edit.
  EXPECT_EQ(response_to(messages, 3)["result"], nullptr);
  EXPECT_EQ(response_to(messages, 4)["result"], nullptr);
  EXPECT_FALSE(response_to(messages, 4).contains("error"));
}

// A chapter opened on its own is read knowing the environments that its main document's
// preamble and the package beside it define: formatting keeps its listings' bodies, and the
// linter finds nothing inside them.
TEST(LanguageServer, AChapterIsReadWithTheListingsDefinedAroundIt) {
  Sandbox tree;
  // The main document and the package exist on disk alone and are not opened in the session. The
  // server has to find them from the chapter's location: code is defined in the preamble, py in
  // the package that the preamble loads.
  tree.write("p/main.tex", "\\documentclass{article}\n\\usepackage{fancyvrb,mystyle}\n"
                           "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n"
                           "\\begin{document}\n\\include{chapters/one}\n\\end{document}\n");
  tree.write("p/mystyle.sty", "\\ProvidesPackage{mystyle}\n\\RequirePackage{listings}\n"
                              "\\lstnewenvironment{py}{}{}\n");
  // The bodies are chosen to betray a wrong reading. Runs of blanks would be collapsed and the
  // indentation changed if they were formatted as prose, and the square bracket is left open for
  // the linter to stumble over.
  const std::string chapter = "\\section{One}\n\n\\begin{code}\n   x   =  \"1\" ...\n\\end{code}\n\n"
                              "\\begin{py}\ndef f():\n    return   [1,\n\\end{py}\n";
  tree.write("p/chapters/one.tex", chapter);
  const std::string uri = file_uri(tree.path("p/chapters/one.tex"));
  const Json document{{"uri", uri}};
  const Json options{{"tabSize", 2}, {"insertSpaces", true}};
  const auto whole =
      Json{{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 10}, {"character", 0}}}};
  const RunResult r = serve(
      tree, {initialize(), did_open(uri, chapter),
             request(2, "textDocument/formatting",
                     Json{{"textDocument", document}, {"options", options}}),
             request(3, "textDocument/rangeFormatting",
                     Json{{"textDocument", document}, {"range", whole}, {"options", options}}),
             kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  EXPECT_EQ(response_to(messages, 2)["result"], nullptr) << r.out;
  const Json ranged = response_to(messages, 3)["result"];
  // Null and an empty list both mean that there is nothing to edit, and range formatting may give
  // either. Formatting the full document is held to null above.
  EXPECT_TRUE(ranged.is_null() || ranged.empty()) << r.out;
  const std::vector<Json> published = notifications(messages, "textDocument/publishDiagnostics");
  // The assertion protects back() below, which is undefined on an empty vector. The last list is
  // the one that counts, as it replaces any list published earlier for the same document.
  ASSERT_FALSE(published.empty()) << r.out;
  EXPECT_EQ(published.back()["params"]["diagnostics"], Json::array()) << r.out;
}

// UTF-16 code units of a text's prefix, counted from the last line start.
Json position_at(const std::string& text, std::size_t offset) {
  std::size_t line = 0;
  std::size_t character = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      character = 0;
    } else if ((byte & 0xC0) != 0x80) {
      // Continuation bytes are skipped by the condition above, so a character is counted once, at
      // its lead byte. Lead bytes from 0xF0 start four-byte sequences, which UTF-16 writes as a
      // surrogate pair: the bytes F0 9D 90 80 add 2, while C3 A9 adds 1.
      character += byte >= 0xF0 ? 2 : 1;
    }
  }
  return Json{{"line", line}, {"character", character}};
}

// Diagnostics say what the lint findings of a text say: its parse errors first (without a
// code), then the rules' findings in the linter's order.
void expect_lint_findings(const Json& diagnostics, const Json& findings, const std::string& text) {
  // Two passes over the same list move the parse errors to the front and keep the linter's order
  // within both groups, where a sort might reorder equal entries.
  Json ordered = Json::array();
  for (const Json& finding : findings)
    if (finding["rule"] == "parse") ordered.push_back(finding);
  for (const Json& finding : findings)
    if (finding["rule"] != "parse") ordered.push_back(finding);
  // The loop below pairs entries by index, so the sizes must agree. An ASSERT in a helper leaves
  // just the helper; the calling test continues after it.
  ASSERT_EQ(diagnostics.size(), ordered.size()) << diagnostics.dump(1);
  // The protocol numbers severities from 1 for the most serious. A severity name missing from this
  // table makes at() throw, so a new level in the linter has to be added here.
  const std::map<std::string, int> severities{
      {"error", 1}, {"warning", 2}, {"info", 3}, {"hint", 4}};
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const Json& finding = ordered[i];
    const Json& diagnostic = diagnostics[i];
    if (finding["rule"] == "parse") {
      EXPECT_FALSE(diagnostic.contains("code")) << diagnostic;
    } else {
      EXPECT_EQ(diagnostic["code"], finding["rule"]);
    }
    EXPECT_EQ(diagnostic["message"], finding["message"]);
    EXPECT_EQ(diagnostic["source"], "quorvel");
    EXPECT_EQ(diagnostic["severity"], severities.at(finding["severity"]));
    // The linter reports byte offsets into the text and the server reports lines with UTF-16
    // columns. The text passed in must be exactly the one that was linted, or the conversion is
    // off.
    EXPECT_EQ(diagnostic["range"]["start"], position_at(text, finding["start"]));
    EXPECT_EQ(diagnostic["range"]["end"], position_at(text, finding["end"]));
  }
}

// Diagnostics are the findings `quorvel lint` reports for the file, at UTF-16 positions; they
// follow each change, and closing the document clears them.
TEST(LanguageServer, Diagnostics) {
  Sandbox tree;
  // A character above U+FFFF before the finding on its line counts two; the unclosed
  // environment is a parse error.
  const std::string text = "Caf\xC3\xA9 \xF0\x9D\x90\x80 % quorvel-ignore-file\n\\begin{itemize}\n";
  tree.write("a.tex", text);
  const RunResult lint = run_quorvel({"lint", "--output", "json", "a.tex"}, tree.in());
  const Json findings = Json::parse(lint.out);
  // The comparison with the server would pass trivially on an empty list, so the linter must have
  // found both the parse error and the finding in the comment.
  ASSERT_GE(findings.size(), 2u) << lint.out;

  const std::string uri = file_uri(tree.path("a.tex"));
  const RunResult opened = serve(tree, {initialize(), did_open(uri, text), kShutdown, kExit});
  EXPECT_EQ(opened.status, 0) << opened.err;
  const std::vector<Json> first =
      notifications(messages_of(opened.out), "textDocument/publishDiagnostics");
  // Opening a document publishes one complete list, not one for the parser and another for the
  // rules.
  ASSERT_EQ(first.size(), 1u) << opened.out;
  EXPECT_EQ(first[0]["params"]["uri"], uri);
  // The list names the version of the text it was found in.
  EXPECT_EQ(first[0]["params"]["version"], 1);
  const Json& diagnostics = first[0]["params"]["diagnostics"];
  expect_lint_findings(diagnostics, findings, text);
  ASSERT_EQ(diagnostics.size(), 2u);
  // "Café " is 5 units, the mathematical capital 2, then " % ".
  EXPECT_EQ(diagnostics[1]["range"]["start"], (Json{{"line", 0}, {"character", 10}}));

  // The change carries no range, which in the protocol replaces the whole text, even though the
  // server announces incremental changes. The document is closed right after, without waiting for
  // diagnostics.
  const RunResult r = serve(
      tree, {initialize(), did_open(uri, text),
             notification("textDocument/didChange",
                          Json{{"textDocument", Json{{"uri", uri}, {"version", 2}}},
                               {"contentChanges", Json::array({Json{{"text", "Clean.\n"}}})}}),
             notification("textDocument/didClose", Json{{"textDocument", {{"uri", uri}}}}),
             kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> published =
      notifications(messages_of(r.out), "textDocument/publishDiagnostics");
  // How many lists appear depends on timing, because the change and the close may overtake the
  // linting. What is certain is the final clearing, so the loop below checks a list for version 2
  // only if there is one.
  ASSERT_FALSE(published.empty()) << r.out;
  // Lists of a version the editor has left behind are not published; closing clears the list.
  for (const Json& message : published) {
    if (message["params"].contains("version") && message["params"]["version"] == 2) {
      EXPECT_EQ(message["params"]["diagnostics"], Json::array());
    }
  }
  EXPECT_EQ(published.back()["params"]["diagnostics"], Json::array());
  // After the close there is no open text that a version could refer to, so the clearing message
  // must not carry one.
  EXPECT_FALSE(published.back()["params"].contains("version"));
}

// A `.bib` file gets the BibTeX linter's findings, with the configuration's rule selection.
TEST(LanguageServer, BibliographyDiagnostics) {
  Sandbox tree;
  // The entries repeat the title field, leave the year empty and use the key k twice, to give the
  // linter several things to report. The accented letter takes two bytes, so byte offsets after it
  // differ from UTF-16 columns.
  const std::string text = "@article{k, title = {A}, title = {B}, year = {}}\n"
                           "@book{k, title = {\xC3\x89tudes}}\n";
  tree.write("refs.bib", text);
  const RunResult lint = run_quorvel({"lint", "--output", "json", "refs.bib"}, tree.in());
  const Json findings = Json::parse(lint.out);
  ASSERT_GE(findings.size(), 2u) << lint.out;
  // The rule to ignore is taken from the linter's own output, so the test does not depend on the
  // name of a particular rule or on which finding comes first.
  const std::string ignored = findings[0]["rule"];
  // The configuration is written after the first lint run and before the second. Written earlier,
  // it would also filter the first list, and the two could not be compared.
  tree.write("quorvel.toml", "[lint]\nignore = [\"" + ignored + "\"]\n");
  const RunResult selected = run_quorvel({"lint", "--output", "json", "refs.bib"}, tree.in());
  const Json kept = Json::parse(selected.out);
  // The selection must have removed something; otherwise a server that ignored the configuration
  // would pass as well.
  ASSERT_LT(kept.size(), findings.size()) << selected.out;

  const std::string uri = file_uri(tree.path("refs.bib"));
  const RunResult r = serve(tree, {initialize(), did_open(uri, text), kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> published =
      notifications(messages_of(r.out), "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u) << r.out;
  expect_lint_findings(published[0]["params"]["diagnostics"], kept, text);
}

// A client that can show documents gets the inverse-search endpoint; when it cannot be opened
// the server goes on without it, silently.
TEST(LanguageServer, AnEndpointThatCannotOpenIsLeftOut) {
  // A regular file named ipc stands where a directory is needed, so ipc/inner cannot be created
  // below it. This fails for any user, whereas withdrawn permissions would not stop a privileged
  // one.
  Sandbox tree;
  tree.write("ipc", "a file where the endpoints' directory should be");
  const Json capabilities{{"window", {{"showDocument", {{"support", true}}}}}};
  // The options are built by hand because serve sets the endpoint directory to ipc itself, and
  // this test needs a path beneath it.
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = session({initialize(1, capabilities), notification("initialized"),
                                request(2, "textDocument/formatting"), kShutdown, kExit});
  options.env["QUORVEL_IPC_DIR"] = tree.path("ipc/inner").string();
  const RunResult r = run_quorvel({"lsp"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  EXPECT_TRUE(notifications(messages, "window/logMessage").empty()) << r.out;
  // The request has empty params on purpose. An invalid-params error is enough to prove that the
  // server still reads and answers after the endpoint failed to open.
  EXPECT_EQ(response_to(messages, 2)["error"]["code"], -32602);
  EXPECT_TRUE(response_to(messages, 90).contains("result"));
}

// What the main loop answers itself: the change-environment command's arguments, forward search
// without a viewer or a file, pulled diagnostics of a client that did not ask for them, and
// definitions in a bibliography.
TEST(LanguageServer, AnswersOfTheMainLoop) {
  Sandbox tree;
  tree.write("refs.bib", "@book{k, title = {T}}\n");
  const std::string bib = file_uri(tree.path("refs.bib"));
  const Json position{{"line", 0}, {"character", 1}};
  // The command name is a parameter so that request 2 can send an unknown one with an otherwise
  // well-formed argument; its error can then only concern the command.
  const auto change_environment = [&](int id, Json arguments,
                                      std::string command = "quorvel.changeEnvironment") {
    return request(id, "workspace/executeCommand",
                   Json{{"command", command}, {"arguments", std::move(arguments)}});
  };
  const auto rename_argument = [&](const std::string& uri, const std::string& name) {
    return Json{{"textDocument", {{"uri", uri}}}, {"position", position}, {"newName", name}};
  };
  const RunResult r = serve(
      tree,
      {initialize(), did_open(bib, "@book{k, title = {T}}\n"),
       change_environment(2, Json::array({rename_argument(bib, "my env")}), "foo"),
       change_environment(3, Json::array()),
       change_environment(4, Json::array({rename_argument(bib, "a{b")})),
       change_environment(5, Json::array({rename_argument("file:///nowhere.tex", " my env\t")})),
       request(6, "textDocument/forwardSearch",
               Json{{"textDocument", {{"uri", "file:///nowhere.tex"}}}, {"position", position}}),
       request(7, "textDocument/diagnostic", Json{{"textDocument", {{"uri", bib}}}}),
       request(8, "textDocument/definition",
               Json{{"textDocument", {{"uri", bib}}}, {"position", position}}),
       kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  const auto error_of = [&](int id) { return response_to(messages, id)["error"]; };
  EXPECT_EQ(error_of(2), (Json{{"code", -32602}, {"message", "unknown workspace command: foo"}}));
  EXPECT_EQ(error_of(3),
            (Json{{"code", -32602},
                  {"message",
                   "changeEnvironment expects one {textDocument, position, newName} argument"}}));
  EXPECT_EQ(error_of(4),
            (Json{{"code", -32602}, {"message", "`a{b` is not a valid environment name"}}));
  // White space around and inside a name passes; the document must be open.
  EXPECT_EQ(error_of(5),
            (Json{{"code", -32602}, {"message", "document is not open: file:///nowhere.tex"}}));
  // The status tells the outcomes of a forward search apart: 3 here, where no viewer is
  // configured, 2 below for a document that is no file, and 0 in ForwardSearchStartsTheViewer,
  // where the viewer is started.
  EXPECT_EQ(response_to(messages, 6)["result"], (Json{{"status", 3}}));
  // The client did not announce pulled diagnostics, so it gets a complete but empty list and not
  // an error. The findings for this file reach such a client by publishing.
  EXPECT_EQ(response_to(messages, 7)["result"], (Json{{"kind", "full"}, {"items", Json::array()}}));
  EXPECT_EQ(response_to(messages, 8)["result"], nullptr);

  // With a viewer configured, a document that is no file cannot be shown.
  const Json viewer{{"forwardSearch", {{"executable", "true"}, {"args", {"%p"}}}}};
  // The initialize message is written out because the helper has no place for
  // initializationOptions, which carries the editor's settings. The untitled scheme has no path,
  // so there is no PDF to look for.
  const RunResult untitled = serve(
      tree,
      {request(1, "initialize",
               Json{{"capabilities", Json::object()}, {"initializationOptions", viewer}}),
       request(2, "textDocument/forwardSearch",
               Json{{"textDocument", {{"uri", "untitled:Untitled-1"}}}, {"position", position}}),
       kShutdown, kExit});
  EXPECT_EQ(response_to(messages_of(untitled.out), 2)["result"], (Json{{"status", 2}}));
}

// The client's capabilities choose the encoding, pulled diagnostics and the registration for
// watched files, which is the server's first request.
TEST(LanguageServer, NegotiatedCapabilities) {
  Sandbox tree;
  // The client lists utf-16 first, yet utf-8 is expected: the server picks by its own preference
  // among the offered encodings. The diagnostic entry is present with a null value, which is
  // enough to count as announced.
  const Json capabilities{
      {"general", {{"positionEncodings", {"utf-16", "utf-8"}}}},
      {"textDocument", {{"diagnostic", nullptr}}},
      {"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}};
  const RunResult r = serve(tree, {initialize(1, capabilities), kShutdown, kExit});
  const std::vector<Json> messages = messages_of(r.out);
  const Json result = response_to(messages, 1)["result"]["capabilities"];
  EXPECT_EQ(result["positionEncoding"], "utf-8");
  EXPECT_EQ(result["diagnosticProvider"], (Json{{"identifier", "quorvel"},
                                                {"interFileDependencies", true},
                                                {"workspaceDiagnostics", false}}));
  // value is used with a default because responses have no method, and a plain lookup of a missing
  // key on a const value is not allowed.
  const auto registration = std::find_if(messages.begin(), messages.end(), [](const Json& m) {
    return m.value("method", "") == "client/registerCapability";
  });
  ASSERT_NE(registration, messages.end()) << r.out;
  // This id equals that of the client's initialize request. The two sides number their requests
  // separately, which is why response_to passes over messages that have a method.
  EXPECT_EQ((*registration)["id"], 1);
  EXPECT_EQ((*registration)["params"]["registrations"][0]["id"], "quorvel-watched-files");

  // Encoding names are compared with their case, so UTF-8 in capitals is not recognised and the
  // server falls back to utf-16, the protocol's default.
  const Json upper{{"general", {{"positionEncodings", {"UTF-8"}}}}};
  const RunResult other = serve(tree, {initialize(1, upper), kShutdown, kExit});
  EXPECT_EQ(response_to(messages_of(other.out), 1)["result"]["capabilities"]["positionEncoding"],
            "utf-16");
}

// Completion offers commands by prefix, the document's labels, and the keys of the
// bibliography it names, which the server reads from its folder when the first document there
// opens.
TEST(LanguageServer, CompletionThroughTheServer) {
  Sandbox tree;
  tree.write("paper/refs.bib", "@book{knuth84, title = {The TeXbook}}\n");
  const std::string main = "\\documentclass{article}\n\\begin{document}\n\\sectio\n"
                           "\\section{One}\\label{sec:one} \\ref{sec:}\n\\cite{}\n"
                           "Typed \\\n" // a backslash just typed at the end of a line
                           "\\bibliography{refs}\n\\end{document}\n";
  tree.write("paper/main.tex", main);
  const std::string uri = file_uri(tree.path("paper/main.tex"));
  const auto complete = [&](int id, int line, int character) {
    return request(id, "textDocument/completion",
                   Json{{"textDocument", {{"uri", uri}}},
                        {"position", {{"line", line}, {"character", character}}}});
  };
  const RunResult r =
      serve(tree, {initialize(), did_open(uri, main), complete(2, 2, 7), complete(3, 3, 37),
                   complete(4, 4, 6), complete(5, 5, 7), kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  // The check looks for one label among the items and tolerates others, so new completions do not
  // break the test. A null result counts as no offer.
  const auto offers = [&](int id, const std::string& label) {
    const Json result = response_to(messages, id)["result"];
    if (!result.is_object()) return false;
    for (const Json& item : result["items"])
      if (item["label"] == label) return true;
    return false;
  };
  EXPECT_TRUE(offers(2, "section")) << r.out;
  EXPECT_TRUE(offers(3, "sec:one")) << r.out;
  EXPECT_TRUE(offers(4, "knuth84")) << r.out;
  EXPECT_TRUE(offers(5, "section")) << r.out;
}

// Every feature answers through the server on a small project: a document that includes a
// chapter and names a bibliography and a package beside it.
TEST(LanguageServer, FeaturesThroughTheServer) {
  Sandbox tree;
  tree.write("p/refs.bib", "@book{knuth84, title = {The TeXbook}, author = {Knuth, Donald}}\n");
  tree.write("p/chapter.tex", "\\section{Two}\\label{sec:two}\nSee \\ref{sec:one}.\n");
  const std::string main = "\\documentclass{article}\n"
                           "\\usepackage{graphicx}\n"
                           "\\begin{document}\n"
                           "\\section{One}\\label{sec:one}\n"
                           "Text   \\cite{knuth84} and \\ref{sec:two}.\n"
                           "\\begin{itemize}\n\\item a\n\\end{itemize}\n"
                           "\\input{chapter}\n"
                           "\\bibliography{refs}\n"
                           "\\end{document}\n";
  tree.write("p/main.tex", main);
  const std::string uri = file_uri(tree.path("p/main.tex"));
  const Json document{{"uri", uri}};
  const auto at = [&](int line, int character) {
    return Json{{"line", line}, {"character", character}};
  };
  const Json options{{"tabSize", 2}, {"insertSpaces", true}};
  const RunResult r = serve(
      tree,
      {initialize(1, Json{{"textDocument", {{"diagnostic", Json::object()}}}}),
       did_open(uri, main),
       request(2, "textDocument/hover", Json{{"textDocument", document}, {"position", at(4, 14)}}),
       request(3, "textDocument/signatureHelp",
               Json{{"textDocument", document}, {"position", at(3, 10)}}),
       request(4, "textDocument/documentSymbol", Json{{"textDocument", document}}),
       request(5, "workspace/symbol", Json{{"query", "sec"}}),
       request(6, "textDocument/foldingRange", Json{{"textDocument", document}}),
       request(7, "textDocument/selectionRange",
               Json{{"textDocument", document}, {"positions", Json::array({at(6, 7)})}}),
       request(8, "textDocument/documentLink", Json{{"textDocument", document}}),
       request(9, "textDocument/rangeFormatting",
               Json{{"textDocument", document},
                    {"range", {{"start", at(4, 0)}, {"end", at(4, 5)}}},
                    {"options", options}}),
       request(10, "textDocument/diagnostic", Json{{"textDocument", document}}),
       request(11, "textDocument/codeAction",
               Json{{"textDocument", document},
                    {"range", {{"start", at(4, 0)}, {"end", at(4, 10)}}},
                    {"context", {{"diagnostics", Json::array()}}}}),
       request(12, "completionItem/resolve",
               Json{{"label", "section"},
                    {"data",
                     {{"kind", "Command"},
                      {"name", "section"},
                      {"file", tree.path("p/main.tex").string()}}}}),
       request(13, "textDocument/definition",
               Json{{"textDocument", document}, {"position", at(4, 34)}}),
       request(14, "textDocument/references",
               Json{{"textDocument", document},
                    {"position", at(3, 22)},
                    {"context", {{"includeDeclaration", true}}}}),
       request(15, "textDocument/documentHighlight",
               Json{{"textDocument", document}, {"position", at(3, 22)}}),
       request(16, "textDocument/prepareRename",
               Json{{"textDocument", document}, {"position", at(3, 22)}}),
       request(17, "textDocument/rename",
               Json{{"textDocument", document}, {"position", at(3, 22)}, {"newName", "sec:first"}}),
       request(18, "workspace/executeCommand",
               Json{{"command", "quorvel.changeEnvironment"},
                    {"arguments", Json::array({Json{{"textDocument", document},
                                                    {"position", at(6, 3)},
                                                    {"newName", "enumerate"}}})}}),
       kShutdown,
       kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Json> messages = messages_of(r.out);
  // An error answer is reported with its content and a null result comes back as null. A missing
  // answer makes value throw, so a feature that stays silent fails the test too.
  const auto result_of = [&](int id) {
    const Json answer = response_to(messages, id);
    EXPECT_FALSE(answer.contains("error")) << answer;
    return answer.value("result", Json());
  };
  EXPECT_NE(result_of(2).dump().find("knuth84"), std::string::npos) << r.out;
  // Both outcomes are accepted, so this line checks merely that signature help answers without an
  // error.
  EXPECT_TRUE(result_of(3).is_object() || result_of(3).is_null());
  EXPECT_NE(result_of(4).dump().find("One"), std::string::npos);
  // The second label stands in the chapter, which the session does not open, so finding it shows
  // that the server followed \input and read the file from disk.
  const std::string symbols = result_of(5).dump();
  EXPECT_NE(symbols.find("sec:one"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("sec:two"), std::string::npos) << symbols;
  EXPECT_FALSE(result_of(6).empty());
  EXPECT_EQ(result_of(7).size(), 1u);
  EXPECT_NE(result_of(8).dump().find("chapter.tex"), std::string::npos) << result_of(8);
  // The three blanks in "Text   \cite" become one; the preamble is left alone.
  const Json range_edits = result_of(9);
  ASSERT_FALSE(range_edits.empty());
  // The search runs over serialised JSON, where a backslash is written twice. The raw string
  // therefore contains two backslashes for the one in the document.
  EXPECT_NE(range_edits.dump().find(R"(Text \\cite{knuth84})"), std::string::npos) << range_edits;
  for (const Json& edit : range_edits)
    EXPECT_GE(edit["range"]["start"]["line"], 3) << edit;
  EXPECT_EQ(result_of(10)["kind"], "full");
  EXPECT_TRUE(result_of(11).is_array());
  EXPECT_TRUE(result_of(12).contains("documentation") || result_of(12).contains("detail"))
      << result_of(12);
  // \ref{sec:two} leads to the chapter; sec:one is defined in main.tex and referenced in the
  // chapter, and renaming it edits both files.
  const Json definition = result_of(13);
  // The assertion comes before the first element is used. A second location would mean that the
  // label was also found somewhere it is not defined.
  ASSERT_EQ(definition.size(), 1u) << definition;
  EXPECT_EQ(definition[0]["uri"], file_uri(tree.path("p/chapter.tex")));
  EXPECT_EQ(result_of(14).size(), 2u) << result_of(14);
  EXPECT_FALSE(result_of(15).empty());
  EXPECT_EQ(result_of(16)["placeholder"], "sec:one") << result_of(16);
  const Json changes = result_of(17)["changes"];
  EXPECT_TRUE(changes.contains(uri)) << changes;
  EXPECT_TRUE(changes.contains(file_uri(tree.path("p/chapter.tex")))) << changes;
  // The command is answered once the edit went to the client.
  EXPECT_EQ(response_to(messages, 18)["result"], nullptr);
  // The edit arrives as a request from the server. The session contains no reply to it, and the
  // command must be answered all the same.
  const auto apply = std::find_if(messages.begin(), messages.end(), [](const Json& m) {
    return m.value("method", "") == "workspace/applyEdit";
  });
  ASSERT_NE(apply, messages.end()) << r.out;
  // The name stands in both \begin{itemize} and \end{itemize}, so renaming the environment takes
  // two edits. Fewer would leave the pair mismatched.
  EXPECT_EQ((*apply)["params"]["edit"]["changes"][uri].size(), 2u) << *apply;
  // A client that pulls gets no pushed diagnostics.
  EXPECT_TRUE(notifications(messages, "textDocument/publishDiagnostics").empty());
}

// Forward search starts the viewer named in the editor's settings on the document's PDF, with
// the placeholders filled in, and says so.
TEST(LanguageServer, ForwardSearchStartsTheViewer) {
  Sandbox tree;
  tree.write("p/main.tex", "\\documentclass{article}\n\\begin{document}\nx\n\\end{document}\n");
  // The file needs to exist at the place where the document's PDF is expected; the script that
  // plays the viewer does not read it.
  tree.write("p/main.pdf", "%PDF-1.4\n");
  // The script writes its arguments, each followed by a bar, to viewer.out in its own directory.
  // It locates that directory through $0 and so does not depend on the directory the server starts
  // it in.
  tree.write("viewer.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/viewer.out\"\n");
  // The system refuses to run a script without execute permission, so the permission is set
  // explicitly after writing.
  std::filesystem::permissions(tree.path("viewer.sh"), std::filesystem::perms::owner_all);
  const std::string uri = file_uri(tree.path("p/main.tex"));
  const Json viewer{
      {"forwardSearch",
       {{"executable", tree.path("viewer.sh").string()}, {"args", {"%p", "%l", "%f"}}}}};
  const RunResult r = serve(
      tree, {request(1, "initialize",
                     Json{{"capabilities", Json::object()}, {"initializationOptions", viewer}}),
             did_open(uri, "\\documentclass{article}\n\\begin{document}\nx\n\\end{document}\n"),
             request(2, "textDocument/forwardSearch",
                     Json{{"textDocument", {{"uri", uri}}},
                          {"position", {{"line", 2}, {"character", 0}}}}),
             kShutdown, kExit});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(response_to(messages_of(r.out), 2)["result"], (Json{{"status", 0}})) << r.out;
  std::string written;
  // The viewer is a process of its own and may still be writing after the server has ended. The
  // file is opened afresh in every round, and a missing file reads as empty; 100 rounds of 50
  // milliseconds give it about five seconds before the comparison fails.
  for (int i = 0; i < 100 && written.empty(); ++i) {
    std::ifstream in(tree.path("viewer.out"));
    written.assign(std::istreambuf_iterator<char>(in), {});
    if (written.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(written,
            tree.path("p/main.pdf").string() + "|3|" + tree.path("p/main.tex").string() + "|");
}

} // namespace
} // namespace quorvel::testing
