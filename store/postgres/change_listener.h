// Live view: tells its owner which tables another workstation changed.
//
// Step 0008 makes every data table notify the channel tamarel_changements
// with its name after each statement that writes it (the server delivers a
// transaction's notifications once it commits). A ChangeListener holds a
// connection of its own that LISTENs there, and a thread that waits on its
// socket and gathers the names: a burst of changes becomes one call per
// collapse window, naming each table once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "store/postgres/connection.h"

namespace store::postgres {

// The channel step 0008's triggers notify.
inline constexpr const char* kChangesChannel = "tamarel_changements";

struct Changes {
  enum class Kind {
    tables,           // `tables` changed (sorted, each once)
    connection_lost,  // the server went away: changes may be missed until `reconnected`
    reconnected,      // listening again: what changed meanwhile is unknown, reload everything
  };
  Kind kind = Kind::tables;
  std::vector<std::string> tables;
};

class ChangeListener {
 public:
  // Opens the listener's connection (each time it must connect again).
  using Opener = std::function<Outcome<Connection>()>;
  // Runs on the listener's thread, never on the caller's: hand the work
  // over to the GTK thread from there. It must not destroy the listener.
  using Callback = std::function<void(const Changes&)>;

  struct Timing {
    std::chrono::milliseconds collapse{200};    // a burst's names are gathered this long
    std::chrono::milliseconds reconnect{500};   // between two attempts once the server is gone
  };

  // Connects and LISTENs on this thread, so a wrong server is refused here
  // with its ServerError; then starts the thread.
  static Outcome<std::unique_ptr<ChangeListener>> start(Opener opener, Callback callback, Timing timing);
  static Outcome<std::unique_ptr<ChangeListener>> start(Opener opener, Callback callback) {
    return start(std::move(opener), std::move(callback), Timing{});
  }

  // Stops the thread (it wakes at once, whatever it waits on) and joins it;
  // no call of the callback starts after this returns.
  ~ChangeListener();
  ChangeListener(const ChangeListener&) = delete;
  ChangeListener& operator=(const ChangeListener&) = delete;

 private:
  ChangeListener(Opener opener, Callback callback, Timing timing, Connection connection, int wake_fd);
  void run();
  // Waits for `fd` readable, the wake-up or `timeout`: true when `fd` is.
  bool wait(int fd, std::chrono::milliseconds timeout);

  Opener opener_;
  Callback callback_;
  Timing timing_;
  std::unique_ptr<Connection> connection_;  // null while the server is gone
  int wake_fd_;                             // an eventfd the destructor writes
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace store::postgres
