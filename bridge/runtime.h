// The bridge runtime: everything between a window's page and the core.
//
// It owns the invoke key, the command table with its shared state, the page
// services, the event channel and the books' worker. The shell hands it each
// posted message and window event (main thread); core code emits and listens
// through it (any thread). It reaches windows only through shell::Window.
//
// Threads: a message is read, checked and routed on the main thread; the
// page services answer there. The command table's commands (the domain
// commands: everything that touches the open books, and the shared
// database's) run on the books' worker when the configuration says so, one
// at a time in the order they came, and answer from there: a window hands
// every script to its page on the main thread, whoever calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/command_table.h"
#include "bridge/core_listeners.h"
#include "bridge/event_channel.h"
#include "bridge/host.h"
#include "bridge/id_generator.h"
#include "bridge/message.h"
#include "bridge/random_source.h"
#include "bridge/runtime_config.h"
#include "shell/worker_pool.h"
#include "bridge/services.h"
#include "bridge/state_registry.h"
#include "bridge/window_list.h"
#include "core/json.h"
#include "core/result.h"
#include "shell/platform.h"
#include "shell/window.h"

namespace bridge {

class Runtime {
 public:
  // Draws the invoke key and the two per-process property names from `fill`
  // and compiles the open scope. Fails with "failed to generate invoke key"
  // when the random source fails, or with the text of the failed step.
  static Result<std::unique_ptr<Runtime>> create(RuntimeConfig config, StateRegistry state, CommandTable commands,
                                                 Host& host, const RandomFill& fill = system_random);

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The script to inject at document start in the top frame of every page.
  const std::string& page_script() const { return page_script_; }

  // Main thread, once per window, before its page loads. The window must
  // outlive the runtime.
  void add_window(shell::Window& window);

  // Main thread: a text posted by `from`'s page. Every routed message gets
  // exactly one answer script; unreadable ones a console error; messages
  // without the right key a line on standard error only. A command of the
  // table answers later, from the books' worker, when the configuration
  // puts the commands there; everything else answers before this returns.
  void handle_message(shell::Window& from, const std::string& text);

  // Main thread: an outside address a person clicked in a page (the window
  // stayed on its page). Opened with the system's default handler when the
  // Shell service's open scope allows it, like the page's own "open"; a
  // refusal or failure is written to standard error.
  void open_outside(const std::string& url);

  // Main thread: a window event, delivered only to windows whose page
  // listens for it.
  void handle_window_event(shell::Window& window, const shell::WindowEvent& event);

  // Any thread: a core emit to every window's page ("windowLabel" null).
  // Core listeners are not run. One thread's emits arrive in order.
  void emit_all(const std::string& event, const Json& payload);

  // Any thread: core listeners for page emits of `event` from any window;
  // the once-only one is removed after its first run. Returns the id.
  std::uint32_t listen(const std::string& event, CoreHandler handler);
  std::uint32_t listen_once(const std::string& event, CoreHandler handler);

  // Any thread: removes a core listener.
  void unlisten(std::uint32_t id);

 private:
  Runtime(RuntimeConfig config, StateRegistry state, CommandTable commands, Host& host, std::string invoke_key,
          EventNames names, IdGenerator ids, OpenScope scope);

  // Steps 4 to 8 of a message's handling: origin, services, plug-ins, the
  // command's name. Returns the outcome to answer with, or nothing when the
  // message names a command of the table (run_command runs it).
  std::optional<Result<Json>> route(shell::Window& from, const Message& message);

  // Step 9: runs the table's command `message` names and answers `from`.
  // A command that answers later takes `deferral`'s reply.
  void run_command(shell::Window& from, const Message& message, Deferral& deferral);

  RuntimeConfig config_;
  StateRegistry state_;
  CommandTable commands_;
  std::string invoke_key_;
  IdGenerator ids_;
  WindowList windows_;
  CoreListeners core_listeners_;
  EventChannel events_;
  Services services_;
  std::string page_script_;
  // The books' worker: one thread, so the commands run one at a time in the
  // order the page sent them (a list sent after an add sees the add), and
  // the main thread, which owns the window, never waits on a database.
  // Last: destroyed first, so the commands still queued run while the state
  // and the table they use exist.
  std::unique_ptr<shell::WorkerPool> books_worker_;
};

}  // namespace bridge
