/*
 * Guards one call's answer with a flag under a mutex: the first send or claim sets it, and the
 * destructor answers only a call that is still unanswered.
 */
#include "bridge/reply.h"

namespace bridge::detail {

ReplySlot::~ReplySlot() {
  if (!sent_) send_(make_error("command " + command_ + " ended without an answer"));
}

bool ReplySlot::claim() {
  std::lock_guard lock(mutex_);
  if (sent_) return false;
  sent_ = true;
  return true;
}

void ReplySlot::send(const Result<Json>& outcome) {
  {
    std::lock_guard lock(mutex_);
    if (sent_) return;
    sent_ = true;
  }
  send_(outcome);
}

}  // namespace bridge::detail
