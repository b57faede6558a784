// Answering a command later.
//
// Most commands answer when their handler returns. A command that waits for
// something (the user in a file dialog, a worker writing a file) takes the
// call's Reply instead and answers through it later, from any thread, while
// the main thread goes on serving other messages.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace bridge {

namespace detail {

// The one answer of one call: sent at most once; a call that ends with no
// answer at all (every Reply dropped unsent) answers with an error, so the
// page's promise never hangs.
class ReplySlot {
 public:
  using Send = std::function<void(const Result<Json>& outcome)>;
  ReplySlot(std::string command, Send send) : command_(std::move(command)), send_(std::move(send)) {}
  ~ReplySlot();
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  // Any thread. Sends `outcome` unless an answer was sent already.
  void send(const Result<Json>& outcome);

  // Any thread. Marks the call answered by other means; false when an answer
  // was sent already.
  bool claim();

 private:
  std::string command_;
  std::mutex mutex_;
  bool sent_ = false;
  Send send_;
};

}  // namespace detail

// The answer of a call that was taken over by its handler. Copyable; every
// copy answers the same call, and only the first answer counts.
class Reply {
 public:
  explicit Reply(std::shared_ptr<detail::ReplySlot> slot) : slot_(std::move(slot)) {}

  // Any thread. Answers the page with `outcome` (a value or an error text).
  void operator()(const Result<Json>& outcome) const { slot_->send(outcome); }

 private:
  std::shared_ptr<detail::ReplySlot> slot_;
};

// The runtime's side of one call: either the handler takes the reply, or the
// runtime answers with the handler's return value.
class Deferral {
 public:
  Deferral(std::string command, detail::ReplySlot::Send send)
      : slot_(std::make_shared<detail::ReplySlot>(std::move(command), std::move(send))) {}

  // The handler's way to answer later.
  Reply take() {
    taken_ = true;
    return Reply(slot_);
  }

  // After the handler returned: answers with `outcome` unless the handler
  // took the reply and succeeded so far. An error returned after taking the
  // reply still answers (and any later answer is dropped).
  // For an answer the runtime sends itself (a command's own JSON text): true
  // when nothing was sent yet, and nothing will be sent after.
  bool claim() { return slot_->claim(); }

  void finish(const Result<Json>& outcome) {
    if (!taken_ || !outcome) slot_->send(outcome);
  }

 private:
  std::shared_ptr<detail::ReplySlot> slot_;
  bool taken_ = false;
};

}  // namespace bridge
