/*
 * Runs a background thread that keeps its own LISTEN connection and reports changed table names to
 * a callback. start connects and LISTENs on the caller's thread, then the constructor launches
 * run, which polls the socket together with an eventfd. gather collects notified names into a set,
 * and the first name of a burst fixes a deadline at which the set is handed over. When the
 * connection fails, pending names are told, then connection_lost, and run retries each reconnect
 * interval, announcing reconnected on success.
 */
#include "store/postgres/change_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <set>
#include <string_view>

namespace store::postgres {

namespace {

using Clock = std::chrono::steady_clock;

Outcome<Connection> open_listening(const ChangeListener::Opener& opener) {
  auto connection = opener();
  if (!connection) return connection.error();
  // The server's farewell when it stops arrives while no statement runs;
  // libpq would print it on stderr. The listener tells its owner instead.
  PQsetNoticeProcessor(connection->get(), [](void*, const char*) {}, nullptr);
  // A failed LISTEN returns its ServerError, and the connection is closed as it goes out of scope.
  if (auto listening = connection->exec(std::string("LISTEN ") + kChangesChannel); !listening) return listening.error();
  return connection;
}

// Adds the tables of the notifications libpq has read to `pending`; the
// first one of a burst sets the moment the burst is told.
void gather(PGconn* conn, std::set<std::string>& pending, Clock::time_point& deadline, std::chrono::milliseconds collapse) {
  while (PGnotify* notify = PQnotifies(conn)) {
    if (std::string_view(notify->relname) == kChangesChannel) {
      // Only the first name sets the deadline, so later ones never push it back: with collapse 200
      // ms, names at 0 and 150 ms are told together near 200 ms.
      if (pending.empty()) deadline = Clock::now() + collapse;
      pending.insert(notify->extra);
    }
    // Notifications on other channels are freed too, so none piles up in libpq.
    PQfreemem(notify);
  }
}

}  // namespace

Outcome<std::unique_ptr<ChangeListener>> ChangeListener::start(Opener opener, Callback callback, Timing timing) {
  auto connection = open_listening(opener);
  if (!connection) return connection.error();
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) return ServerError{"53000", "", "eventfd failed"};
  return std::unique_ptr<ChangeListener>(
      new ChangeListener(std::move(opener), std::move(callback), timing, std::move(connection).value(), wake_fd));
}

ChangeListener::ChangeListener(Opener opener, Callback callback, Timing timing, Connection connection, int wake_fd)
    : opener_(std::move(opener)),
      callback_(std::move(callback)),
      timing_(timing),
      connection_(std::make_unique<Connection>(std::move(connection))),
      wake_fd_(wake_fd) {
  // The thread starts last, once every member it reads is set.
  thread_ = std::thread([this] { run(); });
}

ChangeListener::~ChangeListener() {
  // Set before the eventfd write, so the woken thread sees it and leaves.
  stopping_ = true;
  const std::uint64_t one = 1;
  (void)::write(wake_fd_, &one, sizeof one);
  thread_.join();
  ::close(wake_fd_);
}

bool ChangeListener::wait(int fd, std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {fd, POLLIN, 0}};  // poll skips a negative fd
  // A passed deadline gives a negative timeout, clamped to 0 so poll returns at once.
  const int ready = ::poll(fds, 2, static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
  // POLLHUP and POLLERR count as readable so a dead socket gets read and its loss is noticed.
  return ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// The listener's thread: everything below runs on it.
void ChangeListener::run() {
  std::set<std::string> pending;
  Clock::time_point deadline{};
  auto tell_pending = [&] {
    if (pending.empty()) return;
    callback_(Changes{Changes::Kind::tables, {pending.begin(), pending.end()}});
    pending.clear();
  };
  while (!stopping_) {
    if (!connection_) {
      (void)wait(-1, timing_.reconnect);
      if (stopping_) break;
      auto opened = open_listening(opener_);
      if (!opened) continue;
      connection_ = std::make_unique<Connection>(std::move(opened).value());
      callback_(Changes{Changes::Kind::reconnected, {}});
      continue;
    }
    // duration_cast rounds down; the extra millisecond keeps a 0.4 ms remainder from waking before
    // the deadline and spinning.
    const auto timeout = pending.empty() ? std::chrono::milliseconds(1000)
                                         : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()) +
                                               std::chrono::milliseconds(1);
    const bool readable = wait(PQsocket(connection_->get()), timeout);
    if (stopping_) break;
    if (readable) {
      const bool read = PQconsumeInput(connection_->get()) != 0;
      // Names already read are gathered even when the read failed, so they are told before
      // connection_lost.
      gather(connection_->get(), pending, deadline, timing_.collapse);
      if (!read || !connection_->alive()) {
        tell_pending();
        connection_.reset();
        callback_(Changes{Changes::Kind::connection_lost, {}});
        continue;
      }
    }
    if (!pending.empty() && Clock::now() >= deadline) tell_pending();
  }
}

}  // namespace store::postgres
