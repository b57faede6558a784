#include "bridge/runtime.h"

#include <cstdio>

#include "bridge/answer_script.h"
#include "bridge/invoke_key.h"
#include "bridge/json_text.h"
#include "bridge/origin.h"
#include "bridge/page_script.h"
#include "bridge/uuid.h"

namespace bridge {

Result<std::unique_ptr<Runtime>> Runtime::create(RuntimeConfig config, StateRegistry state, CommandTable commands,
                                                 Host& host, const RandomFill& fill) {
  auto key = generate_invoke_key(fill);
  if (!key) return make_error(key.error());
  auto listeners = random_uuid_v4(fill);
  if (!listeners) return make_error(listeners.error());
  auto delivery = random_uuid_v4(fill);
  if (!delivery) return make_error(delivery.error());
  auto ids = IdGenerator::create(fill);
  if (!ids) return make_error(ids.error());
  auto scope = OpenScope::compile(config.open_scope);
  if (!scope) return make_error(scope.error());
  return std::unique_ptr<Runtime>(new Runtime(std::move(config), std::move(state), std::move(commands), host,
                                              std::move(*key), EventNames{std::move(*listeners), std::move(*delivery)},
                                              std::move(*ids), std::move(*scope)));
}

Runtime::Runtime(RuntimeConfig config, StateRegistry state, CommandTable commands, Host& host,
                 std::string invoke_key, EventNames names, IdGenerator ids, OpenScope scope)
    : config_(std::move(config)),
      state_(std::move(state)),
      commands_(std::move(commands)),
      invoke_key_(std::move(invoke_key)),
      ids_(std::move(ids)),
      core_listeners_(ids_),
      events_(names, windows_, core_listeners_, ids_),
      services_(config_, std::move(scope), host, windows_, events_),
      page_script_(bridge::page_script(invoke_key_, names)),
      books_worker_(config_.commands == RuntimeConfig::CommandThread::books_worker ? std::make_unique<shell::WorkerPool>(1)
                                                                                   : nullptr) {}

void Runtime::add_window(shell::Window& window) { windows_.add(window); }

void Runtime::handle_message(shell::Window& from, const std::string& text) {
  auto message = parse_message(text);
  if (!message) {
    // Nothing in an unreadable message can be trusted, not even its ids.
    (void)from.evaluate_script("console.error(" + quoted("JSON error: " + message.error()) + ");");
    return;
  }
  // The diagnostics name the window only: the key must never reach a log.
  if (!message->invoke_key) {
    std::fprintf(stderr, "bridge: dropped a message from window `%s`: the invoke key is missing\n",
                 from.label().c_str());
    return;
  }
  if (!invoke_key_matches(*message->invoke_key, invoke_key_)) {
    std::fprintf(stderr, "bridge: dropped a message from window `%s`: the invoke key does not match\n",
                 from.label().c_str());
    return;
  }
  if (message->cmd == "__initialized") return;  // page loaded: nothing of ours to do

  // The answer goes out now or, for a command that answers later, from
  // whichever thread its Reply is used on; the window outlives the runtime.
  Deferral deferral(message->cmd, [&from, success = message->callback, failure = message->error](
                                      const Result<Json>& outcome) {
    // A page that cannot be reached any more has nobody to tell.
    (void)from.evaluate_script(answer_script(success, failure, outcome));
  });
  if (std::optional<Result<Json>> outcome = route(from, *message)) return deferral.finish(*outcome);
  if (!books_worker_) return run_command(from, *message, deferral);
  books_worker_->submit([this, &from, command = std::move(*message), deferral = std::move(deferral)]() mutable {
    // The books' worker thread runs the command and sends its answer.
    run_command(from, command, deferral);
  });
}

std::optional<Result<Json>> Runtime::route(shell::Window& from, const Message& message) {
  const std::string url = from.url();
  if (!is_same_origin(url, config_.origin)) {
    return make_error("no access scope is defined for window `" + from.label() + "` and URL `" + url + "`");
  }
  if (message.core_module) return services_.handle(from, *message.core_module, message.args);
  if (message.cmd.starts_with("plugin:")) {
    const std::string rest = message.cmd.substr(7);
    return make_error("plugin " + rest.substr(0, rest.find('|')) + " not found");
  }
  if (commands_.find_written(message.cmd) == nullptr && commands_.find(message.cmd) == nullptr) {
    return make_error("command " + message.cmd + " not found");
  }
  return std::nullopt;
}

// The books' worker in the program; the calling thread where the runtime
// runs commands there (see RuntimeConfig::commands).
void Runtime::run_command(shell::Window& from, const Message& message, Deferral& deferral) {
  const CommandCall call{message.cmd, message.args, state_, &deferral};
  if (const WrittenHandler* writer = commands_.find_written(message.cmd)) {
    const Result<core::WrittenJson> written = (*writer)(call);
    if (deferral.claim()) (void)from.evaluate_script(answer_script(message.callback, message.error, written));
    return;
  }
  deferral.finish((*commands_.find(message.cmd))(call));
}

void Runtime::open_outside(const std::string& url) {
  auto opened = services_.open(url);
  if (!opened) std::fprintf(stderr, "bridge: a link to an outside address was not opened: %s\n", opened.error().c_str());
}

void Runtime::handle_window_event(shell::Window& window, const shell::WindowEvent& event) {
  events_.window_event(window, event);
}

void Runtime::emit_all(const std::string& event, const Json& payload) {
  // A window whose web view is gone cannot hear anything more.
  (void)events_.emit_all(event, payload);
}

std::uint32_t Runtime::listen(const std::string& event, CoreHandler handler) {
  return core_listeners_.listen(event, std::nullopt, false, std::move(handler));
}

std::uint32_t Runtime::listen_once(const std::string& event, CoreHandler handler) {
  return core_listeners_.listen(event, std::nullopt, true, std::move(handler));
}

void Runtime::unlisten(std::uint32_t id) { core_listeners_.unlisten(id); }

}  // namespace bridge
