// The generated scripts run in node against a small stand-in for the web
// view's window: the invoke key stays unreadable, callbacks delete
// themselves, large answers arrive intact, listeners are called newest first.
#include "bridge/page_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bridge/answer_script.h"
#include "bridge/event_scripts.h"
#include "tests/bridge/fakes.h"

namespace bridge {
namespace {

// This is a fixed absolute path, and SetUp fails the test, rather than skipping it, when node is
// not there.
constexpr const char* kNode = "/usr/bin/node";
// The key is exactly 20 characters. It is spliced raw between double quotes into the test bodies
// below, so it must hold no double quote or backslash.
const std::string kKey = "Kq7<z]x@9.b-1:Zr(y$#";
// Two event names for the generated scripts, read back as kNames.delivery (a window function) and
// kNames.listeners (the listener store property).
const EventNames kNames{"6f1e2d3c-4b5a-4978-8a6b-5c4d3e2f1a0b", "0a1b2c3d-4e5f-4a6b-9c8d-7e6f5a4b3c2d"};

// The stand-in: the window is node's global object, the message handler
// records what is posted, console.warn is recorded too.
const char* kStub = R"JS("use strict";
const assert = require("assert");
const posted = [];
const warnings = [];
globalThis.window = globalThis;
globalThis.top = globalThis;
globalThis.location = { href: "core://localhost/index.html" };
globalThis.webkit = { messageHandlers: { ipc: { postMessage(text) { posted.push(text); } } } };
console.warn = (m) => warnings.push(String(m));
const globalsBefore = new Set(Object.getOwnPropertyNames(globalThis));
)JS";

// Runs `body` in node after the stub; returns node's output and exit status.
std::pair<std::string, int> run_node(const std::string& body) {
  // A fresh temporary directory per run gives each body its own script file.
  bridge_test::TempDir dir;
  const std::string file = dir.file("check.js");
  // The trailing console.log runs only if every assertion before it passed, because a failing
  // assert throws and ends node.
  std::ofstream(file) << kStub << body << "\nconsole.log(\"OK\");\n";
  std::string output;
  // 2>&1 folds stderr into the pipe, so assertion messages and stack traces end up in the output
  // that is printed on failure.
  FILE* pipe = popen((std::string(kNode) + " " + file + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"cannot start node", -1};
  // fgets returns at most 4095 characters per call, so longer lines arrive in pieces and are
  // joined in output.
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // pclose gives the wait status of the shell, which is 0 only when node exited normally with code
  // 0.
  const int status = pclose(pipe);
  return {output, status};
}

class PageScriptInNode : public testing::Test {
 protected:
  void SetUp() override {
    // `make test` installs node: its absence is a broken machine, not a reason to skip.
    ASSERT_TRUE(std::filesystem::exists(kNode)) << kNode << " is missing: run scripts/install-deps.sh";
  }
  // The generated page script runs first, so its globals exist when body runs. Passing needs exit
  // status 0 and output of exactly "OK\n", so any extra console output also fails the test.
  void expect_passes(const std::string& body) {
    const auto [output, status] = run_node(page_script(kKey, kNames) + body);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "OK\n");
  }
};

// The body first checks the page-load notification posted at startup. It then installs a setter
// trap for __CORE_INVOKE_KEY__ on Object.prototype and a recording JSON.stringify before calling
// __CORE_IPC__. Neither may receive anything, the caller's object must not gain a key member, and
// the posted text must still carry the key with the Map turned into a plain object. Finally it
// scans new globals and function sources for the key and checks that the three entry points are
// frozen, non-writable and non-configurable.
TEST_F(PageScriptInNode, InvokeKeyIsPostedButUnreadableByPageCode) {
  expect_passes(std::string("const KEY = ") + "\"" + kKey + "\";" + R"JS(
// The page-load notification went out first, with two callbacks left behind.
assert.strictEqual(posted.length, 1);
const init = JSON.parse(posted[0]);
assert.strictEqual(init.cmd, "__initialized");
assert.strictEqual(init.url, "core://localhost/index.html");
assert.strictEqual(init.__CORE_INVOKE_KEY__, KEY);
assert.ok(Object.prototype.hasOwnProperty.call(window, "_" + init.callback));

// Page code setting traps before calling __CORE_IPC__ learns nothing.
const leaks = [];
Object.defineProperty(Object.prototype, "__CORE_INVOKE_KEY__", {
  set(v) { leaks.push(v); }, get() { return undefined; }, configurable: true });
const realStringify = JSON.stringify;
JSON.stringify = function (v, r) { leaks.push(realStringify(v)); return realStringify(v, r); };
const message = { cmd: "get_articles", callback: 1, error: 2, filters: new Map([["a", 1]]) };
window.__CORE_IPC__(message);
JSON.stringify = realStringify;
delete Object.prototype.__CORE_INVOKE_KEY__;
assert.deepStrictEqual(leaks, []);
assert.ok(!Object.prototype.hasOwnProperty.call(message, "__CORE_INVOKE_KEY__"));
const sent = JSON.parse(posted[1]);
assert.strictEqual(sent.__CORE_INVOKE_KEY__, KEY);
assert.deepStrictEqual(sent.filters, { a: 1 });

// No global the script added, and no function's source, holds the key.
const seen = new Set();
function scan(value, path, depth) {
  if (value === null || (typeof value !== "object" && typeof value !== "function")) {
    assert.ok(!String(value).includes(KEY), path);
    return;
  }
  if (seen.has(value) || depth > 4) return;
  seen.add(value);
  if (typeof value === "function") assert.ok(!Function.prototype.toString.call(value).includes(KEY), path);
  for (const name of Object.getOwnPropertyNames(value)) {
    const d = Object.getOwnPropertyDescriptor(value, name);
    if ("value" in d) scan(d.value, path + "." + name, depth + 1);
  }
}
for (const name of Object.getOwnPropertyNames(globalThis)) {
  if (!globalsBefore.has(name)) scan(globalThis[name], name, 0);
}
assert.ok(!window.__CORE_IPC__.toString().includes(KEY));

// The entry points cannot be replaced.
for (const name of ["__CORE_IPC__", "ipc", "__CORE__"]) {
  const d = Object.getOwnPropertyDescriptor(window, name);
  assert.strictEqual(d.writable, false, name);
  assert.strictEqual(d.configurable, false, name);
  assert.ok(Object.isFrozen(window[name]), name);
}
assert.throws(() => { window.__CORE_IPC__ = () => {}; });
assert.throws(() => { window.ipc.postMessage = () => {}; });

// window.ipc forwards the text as it is, without a key.
window.ipc.postMessage('{"cmd":"x"}');
assert.strictEqual(posted[2], '{"cmd":"x"}');
)JS");
}

// Each name mixes an apostrophe, double quotes, a backslash, U+2028 and é, all of which the answer
// script must carry into JavaScript unchanged.
TEST_F(PageScriptInNode, AnswersReachOneShotCallbacksAndLargeResultsArriveIntact) {
  Json rows = Json::array();
  for (int i = 0; i < 200; ++i) {
    rows.push_back({{"id", i}, {"nom", "l'article \"n°" + std::to_string(i) + "\" \\ \u2028 é"}, {"prix", 1500.0}});
  }
  const std::string large = rows.dump();
  // The dump must exceed kLiteralLimit so that the large-answer path is taken; the next check
  // shows that this path embeds the text through JSON.parse('...').
  ASSERT_GT(large.size(), kLiteralLimit);
  ASSERT_NE(callback_script(11, large).find("JSON.parse('"), std::string::npos);

  // pair() installs ok and error callbacks that each delete both properties when called. The body
  // checks three answers: a success reaches only 11 with all 200 rows, an error reaches only 22
  // with its text, and an answer to ids 33 and 44, which have no callbacks, only warns once with
  // 33 and "not found". It then checks that transformCallback ids lie in 0..0xFFFFFFFF, that
  // once=true removes the property after one call, that once=false keeps it, and that
  // convertFileSrc percent-encodes the whole path.
  expect_passes(R"JS(
const received = [];
const pair = (ok, err) => {
  for (const [id, other] of [[ok, err], [err, ok]]) {
    Object.defineProperty(window, "_" + id, { value: (v) => { delete window["_" + id]; delete window["_" + other];
      received.push([id, v]); }, writable: false, configurable: true });
  }
};
pair(11, 22);
)JS" + answer_script(11, 22, Result<Json>(rows)) + R"JS(
assert.strictEqual(received.length, 1);
assert.strictEqual(received[0][0], 11);
assert.deepStrictEqual(received[0][1], )JS" + large + R"JS();
assert.ok(!("_11" in window) && !("_22" in window));
pair(11, 22);
)JS" + answer_script(11, 22, Result<Json>(make_error("UNIQUE constraint failed: articles.code"))) + R"JS(
assert.deepStrictEqual(received[1], [22, "UNIQUE constraint failed: articles.code"]);
assert.ok(!("_11" in window) && !("_22" in window));
)JS" + answer_script(33, 44, Result<Json>(Json(1))) + R"JS(
assert.strictEqual(warnings.length, 1);
assert.ok(warnings[0].includes("33") && warnings[0].includes("not found"), warnings[0]);

// transformCallback: a random id, a one-shot property that deletes itself.
const id = window.__CORE__.transformCallback((v) => received.push(["once", v]), true);
assert.ok(Number.isInteger(id) && id >= 0 && id <= 0xFFFFFFFF);
const d = Object.getOwnPropertyDescriptor(window, "_" + id);
assert.ok(d.configurable && !d.writable);
window["_" + id](5);
assert.ok(!(("_" + id) in window));
const keep = window.__CORE__.transformCallback(() => {}, false);
window["_" + keep](1);
assert.ok(("_" + keep) in window);
assert.strictEqual(window.__CORE__.convertFileSrc("/tmp/a b.png"), "asset://localhost/%2Ftmp%2Fa%20b.png");
)JS");
}

// Handler 5 listens for "e" on any window with id 100, then handler 6 listens on window "main"
// with id 200. A delivery before any listen calls nothing. Afterwards both handlers run, 6 before
// 5, sharing one event object that holds event, windowLabel, payload and an id. The listener store
// must be non-writable with a null prototype. A delivery labelled "other" skips the "main"
// listener. After unlistening 200 plus two ids that were never registered, only handler 5 remains.
TEST_F(PageScriptInNode, ListenersAreCalledNewestFirstWithOneSharedEventObject) {
  expect_passes(R"JS(
const calls = [];
for (const h of [5, 6]) {
  Object.defineProperty(window, "_" + h, { value: (e) => calls.push([h, e.id, e]), writable: false, configurable: true });
}
const deliver = window[")JS" + kNames.delivery + R"JS("];
assert.strictEqual(typeof deliver, "function");
)JS" + delivery_script(kNames, "e", std::nullopt, "1") + R"JS(
assert.strictEqual(calls.length, 0);  // nobody listens yet
)JS" + listen_script(kNames, "e", 100, std::nullopt, 5) + listen_script(kNames, "e", 200, std::string("main"), 6) +
                delivery_script(kNames, "e", std::nullopt, R"({"v":1})") + R"JS(
assert.deepStrictEqual(calls.map((c) => [c[0], c[1]]), [[6, 200], [5, 100]]);
assert.strictEqual(calls[0][2], calls[1][2]);
assert.deepStrictEqual({ ...calls[0][2], id: 0 }, { event: "e", windowLabel: null, payload: { v: 1 }, id: 0 });
const store = Object.getOwnPropertyDescriptor(window, ")JS" + kNames.listeners + R"JS(");
assert.strictEqual(store.writable, false);
assert.strictEqual(Object.getPrototypeOf(store.value), null);
assert.strictEqual(Object.getOwnPropertyDescriptor(store.value, "e").writable, false);
calls.length = 0;
)JS" + delivery_script(kNames, "e", std::string("other"), "null") + R"JS(
assert.deepStrictEqual(calls.map((c) => c[0]), [5]);  // the "main" listener ignores "other"
calls.length = 0;
)JS" + unlisten_script(kNames, "e", 200) + unlisten_script(kNames, "e", 999) + unlisten_script(kNames, "nothing", 1) +
                delivery_script(kNames, "e", std::string("main"), "null") + R"JS(
assert.deepStrictEqual(calls.map((c) => c[0]), [5]);
)JS");
}

// Every hook page code can set on the sender's path, each recording what it
// is handed (its `this` and its arguments) and what those hold: none of it
// may contain the key.
TEST_F(PageScriptInNode, NoHookOnTheSendersPathSeesTheKey) {
  // hook() saves each property's prior descriptor, and restore puts them back in reverse order of
  // hooking. The message is a Proxy that records every get, ownKeys and descriptor lookup.
  // Everything recorded is then scanned to depth 6 for the key. The posted object must start with
  // the key and drop the caller's "mine". It must ignore the message's own toJSON, honor nested
  // toJSON, and read the getter. Functions, undefined and Symbol members are left out, and {}
  // posts the key alone.
  expect_passes(std::string("const KEY = ") + "\"" + kKey + "\";" + R"JS(
// A Set, not an array: the hooks below include a setter on Array.prototype.
const seen = new Set();
let calls = 0;
const record = (...values) => { calls += 1; for (const value of values) seen.add(value); };
const restore = [];
const hook = (target, name, descriptor) => {
  const before = Object.getOwnPropertyDescriptor(target, name);
  Object.defineProperty(target, name, { configurable: true, ...descriptor });
  restore.push(() => before ? Object.defineProperty(target, name, before) : delete target[name]);
};
hook(Map, Symbol.hasInstance, { value(v) { record(this, v); return false; } });
hook(Object.prototype, "__CORE_INVOKE_KEY__", { set(v) { record(this, v); }, get() { record(this); } });
hook(Object.prototype, "toJSON", { get() { record(this); return undefined; } });
hook(Array.prototype, "0", { set(v) { record(this, v); }, get() { record(this); } });
hook(Object.prototype, "cmd", { set(v) { record(this, v); }, get() { record(this); } });
for (const name of ["slice", "concat", "replace", "charAt", "indexOf", "substring", "split", "toString", "valueOf"]) {
  const original = String.prototype[name];
  hook(String.prototype, name, { value(...args) { record(String(this), ...args); return original.apply(this, args); }, writable: true });
}
for (const name of ["call", "apply", "bind"]) {
  const original = Function.prototype[name];
  hook(Function.prototype, name, { value(...args) { record(this, ...args); return Reflect.apply(original, this, args); }, writable: true });
}
const realStringify = JSON.stringify;
hook(JSON, "stringify", { value(...args) { record(...args); return realStringify(...args); }, writable: true });
hook(window.webkit.messageHandlers.ipc, "postMessage", { value(...args) { record(this, ...args); }, writable: true });

const message = new Proxy({
  cmd: "get_articles", callback: 1, error: 2,
  own: { toJSON(name) { record(this, name); return "own"; } },
  get getter() { record(this); return 3; },
  toJSON(name) { record(this, name); return { cmd: "x" }; },
  filters: new Map([["a", { toJSON() { record(this); return 1; } }]]),
  list: [{ [Symbol.toPrimitive]() { record(this); return 0; } }],
  __CORE_INVOKE_KEY__: "mine",
}, {
  get(target, name, receiver) { record(target, name, receiver); return Reflect.get(target, name, receiver); },
  ownKeys(target) { record(target); return Reflect.ownKeys(target); },
  getOwnPropertyDescriptor(target, name) { record(target, name); return Reflect.getOwnPropertyDescriptor(target, name); },
});
window.__CORE_IPC__(message);
for (const undo of restore.reverse()) undo();
assert.ok(calls > 10, "the hooks ran");

// Everything the hooks were handed, followed through objects and arrays.
const visited = new Set();
const scan = (value, path, depth) => {
  if (typeof value === "string") return assert.ok(!value.includes(KEY), "the key reached " + path);
  if (value === null || typeof value !== "object" && typeof value !== "function" || visited.has(value) || depth > 6) return;
  visited.add(value);
  if (value instanceof Map) for (const [k, v] of value) { scan(k, path + ".key", depth + 1); scan(v, path + ".value", depth + 1); }
  for (const name of Reflect.ownKeys(value)) {
    const d = Reflect.getOwnPropertyDescriptor(value, name);
    if (d && "value" in d) scan(d.value, path + "." + String(name), depth + 1);
  }
};
[...seen].forEach((value, i) => scan(value, "hook value " + i, 0));

// What was posted is the message as written, with our key (the caller's own
// key member dropped) and Map values as objects.
const sent = JSON.parse(posted[1]);
assert.strictEqual(Object.keys(sent)[0], "__CORE_INVOKE_KEY__");
assert.deepStrictEqual(sent, { __CORE_INVOKE_KEY__: KEY, cmd: "get_articles", callback: 1, error: 2, own: "own",
  getter: 3, filters: { a: 1 }, list: [{}] });

// Members JSON cannot write are left out; an empty message is the key alone.
window.__CORE_IPC__({ cmd: "c", callback: 1, error: 2, f() {}, u: undefined, s: Symbol("s") });
assert.deepStrictEqual(JSON.parse(posted[2]), { __CORE_INVOKE_KEY__: KEY, cmd: "c", callback: 1, error: 2 });
window.__CORE_IPC__({});
assert.deepStrictEqual(JSON.parse(posted[3]), { __CORE_INVOKE_KEY__: KEY });
)JS");
}

// A member named "__proto__" stays a member, in answers of every size and in
// events: the delivered object keeps Object.prototype.
TEST_F(PageScriptInNode, MemberNamedProtoArrivesAsAMember) {
  // small holds an own member named "__proto__". large adds kLiteralLimit 'x' characters so its
  // dump passes the literal limit and takes the large-answer path, and list nests small in an
  // array. Handlers 1 to 3 take the answers and handler 9 takes the event payload. Each of the
  // four objects must keep Object.prototype, hold "__proto__" as a plain data member, and leave no
  // "polluted" on itself or on {}.
  Json small = Json::parse(R"({"__proto__": {"polluted": true}, "n": 1})");
  Json list = Json::array({small});
  Json large = small;
  large["pad"] = std::string(kLiteralLimit, 'x');
  expect_passes(R"JS(
const received = [];
for (const id of [1, 2, 3]) {
  Object.defineProperty(window, "_" + id, { value: (v) => received.push(v), writable: false, configurable: true });
}
Object.defineProperty(window, "_9", { value: (e) => received.push(e.payload), writable: false, configurable: true });
)JS" + answer_script(1, 4, Result<Json>(small)) + answer_script(2, 4, Result<Json>(large)) +
                answer_script(3, 4, Result<Json>(list)) + listen_script(kNames, "e", 100, std::nullopt, 9) +
                delivery_script(kNames, "e", std::nullopt, small.dump()) + R"JS(
const objects = [received[0], received[1], received[2][0], received[3]];
objects.forEach((o, i) => {
  assert.strictEqual(Object.getPrototypeOf(o), Object.prototype, "delivery " + i);
  assert.ok(Object.prototype.hasOwnProperty.call(o, "__proto__"), "delivery " + i);
  assert.deepStrictEqual(Object.getOwnPropertyDescriptor(o, "__proto__").value, { polluted: true }, "delivery " + i);
  assert.strictEqual(o.polluted, undefined, "delivery " + i);
});
assert.strictEqual({}.polluted, undefined);
)JS");
}

}  // namespace
}  // namespace bridge
