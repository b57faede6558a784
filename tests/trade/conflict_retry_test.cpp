// A trade operation undone by the server for a conflict (a deadlock, a
// serialisation failure) runs again from the start, a bounded number of
// times; any other failure is answered at once, its kind kept. Driven by a
// session double whose transactions and work fail on cue.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "trade/transaction.h"

namespace {

// A session that runs no SQL: it counts its transactions and fails the
// commits it is told to.
class ScriptedSession : public store::Session {
 public:
  std::string_view engine() const override { return "double"; }
  Result<std::unique_ptr<store::Rows>> query(std::string_view, std::span<const store::Param>) override {
    return make_error("no SQL here");
  }
  Result<bool> begin() override {
    ++begun;
    if (begin_failure) return *begin_failure;
    return false;
  }
  Result<void> commit(bool) override {
    if (!commit_failures.empty()) {
      const Error failure = commit_failures.front();
      commit_failures.pop_front();
      return failure;
    }
    ++committed;
    return {};
  }
  void rollback(bool) override { ++rolled_back; }

  int begun = 0, committed = 0, rolled_back = 0;
  std::optional<Error> begin_failure;
  std::deque<Error> commit_failures;
};

const Error kDeadlock = make_error("Deux postes se sont bloqués mutuellement.", ErrorKind::conflict);

TEST(ConflictRetry, RunsAgainOnlyForConflictsAndAtMostThreeTimes) {
  struct Case {
    const char* name;
    std::deque<Error> work_failures;    // what the work fails with, attempt after attempt
    std::deque<Error> commit_failures;  // what the commits fail with
    int runs;                           // times the work ran
    std::optional<ErrorKind> answered;  // the failure's kind, none for success
  };
  const Error refused = make_error("Stock insuffisant.");
  const Error timeout = make_error("Le serveur a mis trop de temps.", ErrorKind::timeout);
  const Case cases[] = {
      {"no failure", {}, {}, 1, std::nullopt},
      {"one deadlock, then done", {kDeadlock}, {}, 2, std::nullopt},
      {"two deadlocks, then done", {kDeadlock, kDeadlock}, {}, 3, std::nullopt},
      {"always a deadlock: the third is answered", {kDeadlock, kDeadlock, kDeadlock, kDeadlock}, {}, 3, ErrorKind::conflict},
      {"a conflict at commit runs it again", {}, {kDeadlock}, 2, std::nullopt},
      {"a refusal is answered at once", {refused, kDeadlock}, {}, 1, ErrorKind::refused},
      {"a timeout is answered at once", {timeout}, {}, 1, ErrorKind::timeout},
      {"a refusal after a deadlock stops the retries", {kDeadlock, refused}, {}, 2, ErrorKind::refused},
  };
  for (const Case& c : cases) {
    ScriptedSession session;
    session.commit_failures = c.commit_failures;
    std::deque<Error> failures = c.work_failures;
    int runs = 0;
    const Result<int> outcome = trade::retried_on_conflict(session, [&](store::Session&) -> Result<int> {
      ++runs;
      if (failures.empty()) return runs;
      const Error failure = failures.front();
      failures.pop_front();
      return failure;
    });
    EXPECT_EQ(runs, c.runs) << c.name;
    EXPECT_EQ(session.begun, c.runs) << c.name;
    ASSERT_EQ(outcome.ok(), !c.answered.has_value()) << c.name;
    if (outcome) {
      EXPECT_EQ(*outcome, c.runs) << c.name << ": the last run's answer";
      EXPECT_EQ(session.committed, 1) << c.name;
      EXPECT_EQ(session.rolled_back, c.runs - 1) << c.name;
    } else {
      EXPECT_EQ(outcome.failure().kind, *c.answered) << c.name;
      EXPECT_EQ(session.committed, 0) << c.name;
      EXPECT_EQ(session.rolled_back, c.runs) << c.name << ": every run undone";
    }
  }
}

TEST(ConflictRetry, AFailedBeginIsAnsweredWithItsKindAndTheTextUnchanged) {
  ScriptedSession session;
  session.begin_failure = make_error("Le serveur ne répond plus.", ErrorKind::connection);
  int runs = 0;
  const Result<int> outcome = trade::retried_on_conflict(session, [&](store::Session&) -> Result<int> { return ++runs; });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(outcome.error(), "Le serveur ne répond plus.");
  EXPECT_EQ(outcome.failure().kind, ErrorKind::connection);
}

}  // namespace
