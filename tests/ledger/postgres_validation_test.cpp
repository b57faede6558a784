// Workstations validating at once on one PostgreSQL database, and a server
// stopped dead in the middle of a validation: numbers stay gapless and
// unique, the chain stays one chain, a batch is validated wholly or not at
// all.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "core/json.h"
#include "ledger/books.h"
#include "ledger/commands.h"
#include "store/postgres/session.h"
#include "tests/store/child_process.h"
#include "tests/store/pg_schema.h"

namespace {

using namespace store_test;

ledger::Piece voucher(const std::string& reference) {
  return ledger::Piece{"2025-03-10",
                       "OD",
                       "Écriture concurrente",
                       reference,
                       {{"6011", "a", *core::Fcfa::of(1500), {}}, {"4011", "b", {}, *core::Fcfa::of(1500)}}};
}

// The first value of `sql` through a plain connection.
std::string value(const std::string& conninfo, const std::string& sql) {
  auto connection = store::postgres::Connection::open(conninfo);
  if (!connection) return "no connection";
  auto result = connection->query(sql);
  if (!result || result->rows() == 0) return "no value";
  return std::string(result->text(0, 0));
}

Json check_journal(const std::string& conninfo) {
  auto session = store::postgres::Session::open(conninfo);
  if (!session) return Json{{"error", session.error()}};
  auto answer = ledger::verifier_journal(**session, Json::object());
  if (!answer) return Json{{"error", answer.error()}};
  return Json::parse(answer->text);
}

constexpr int kWorkstations = 4;
constexpr int kVouchersEach = 1000;

// Child body: once started, adds and validates one voucher at a time, then
// reports "<validated> <failures> <first failure>".
[[noreturn]] void validate_many(const std::string& conninfo, const std::string& who, int start_fd, int report_fd) {
  auto session = store::postgres::Session::open(conninfo);
  if (!session) {
    write_all(report_fd, "r0 1 " + session.error());
    _exit(0);
  }
  write_all(report_fd, "r");
  char go;
  (void)!read(start_fd, &go, 1);
  int validated = 0, failed = 0;
  std::string first;
  for (int i = 0; i < kVouchersEach; ++i) {
    auto id = ledger::add_piece(**session, voucher(who + std::to_string(i)));
    auto done = id ? ledger::validate(**session, {*id}) : Result<std::vector<std::int64_t>>(make_error(id.error()));
    if (done) {
      ++validated;
    } else if (failed++ == 0) {
      first = done.error();
    }
  }
  write_all(report_fd, std::to_string(validated) + " " + std::to_string(failed) + " " + first);
  _exit(0);
}

TEST(PostgresValidation, FourWorkstationsNeverShareOrSkipANumber) {
  const auto server = test_server();
  if (!server) GTEST_SKIP() << kNoServer;
  PgSchema schema(*server);
  ASSERT_TRUE(store::postgres::Session::open(schema.conninfo()).ok());  // the schema, made once
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[kWorkstations];
  int reports[kWorkstations];
  for (int p = 0; p < kWorkstations; ++p) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    children[p] = fork();
    ASSERT_NE(children[p], -1);
    if (children[p] == 0) {
      close(start[1]);
      close(report[0]);
      validate_many(schema.conninfo(), "p" + std::to_string(p) + "-", start[0], report[1]);
    }
    close(report[1]);
    reports[p] = report[0];
  }
  close(start[0]);
  for (int p = 0; p < kWorkstations; ++p) {
    char ready = 0;
    ASSERT_EQ(read(reports[p], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
  }
  close(start[1]);  // every workstation starts now

  for (int p = 0; p < kWorkstations; ++p) {
    std::istringstream report(read_all(reports[p]));
    close(reports[p]);
    const int status = wait_for(children[p]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int validated = -1, failed = -1;
    std::string first;
    report >> validated >> failed;
    std::getline(report, first);
    EXPECT_EQ(failed, 0) << "workstation " << p << ":" << first;
    EXPECT_EQ(validated, kVouchersEach);
  }
  const std::string total = std::to_string(kWorkstations * kVouchersEach);
  const std::string conninfo = schema.conninfo();
  EXPECT_EQ(value(conninfo, "SELECT count(*) FROM pieces WHERE etat = 'validee'"), total);
  EXPECT_EQ(value(conninfo, "SELECT count(DISTINCT numero) FROM pieces"), total);
  EXPECT_EQ(value(conninfo, "SELECT max(CAST(substr(numero, 9) AS integer)) FROM pieces"), total);
  EXPECT_EQ(value(conninfo, "SELECT max(rang) || ' ' || count(DISTINCT rang) FROM pieces"), total + " " + total);
  // The four workstations' vouchers interleave in one chain.
  EXPECT_EQ(value(conninfo, "SELECT count(DISTINCT substr(reference, 1, 2)) FROM pieces WHERE rang <= 200"), "4");
  const Json check = check_journal(conninfo);
  EXPECT_EQ(check["ok"], true) << check.dump();
  EXPECT_EQ(check["pieces_verifiees"], kWorkstations * kVouchersEach);
}

// One draft validated, changed or deleted by two workstations at once: the
// second waits for the first, then is refused in French; nothing is lost.
TEST(PostgresValidation, ADraftTakenByTwoWorkstationsAtOnceIsValidatedOnce) {
  const auto server = test_server();
  if (!server) GTEST_SKIP() << kNoServer;
  PgSchema schema(*server);
  auto first = store::postgres::Session::open(schema.conninfo());
  auto second = store::postgres::Session::open(schema.conninfo());
  ASSERT_TRUE(first.ok() && second.ok());
  struct Race {
    const char* name;
    std::function<std::string(store::Session&, std::int64_t)> second_does;
    std::string refusal;
  };
  const Race races[] = {
      {"validate", [](store::Session& s, std::int64_t id) {
         auto done = ledger::validate(s, {id});
         return done ? std::string("accepted") : done.error();
       },
       "La pièce OD-2025-000N est déjà validée."},
      {"update", [](store::Session& s, std::int64_t id) {
         auto done = ledger::update_piece(s, id, voucher("changed"));
         return done ? std::string("accepted") : done.error();
       },
       "Pièce validée : son en-tête ne peut plus être modifié (corrigez-la par une contre-passation)."},
      {"delete", [](store::Session& s, std::int64_t id) {
         auto done = ledger::delete_piece(s, id);
         return done ? std::string("accepted") : done.error();
       },
       // Its lines have moved to the number meanwhile: the header's guard refuses.
       "Pièce validée : elle ne peut pas être supprimée (corrigez-la par une contre-passation)."},
  };
  int n = 0;
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    const std::string numero = "OD-2025-000" + std::to_string(++n);
    auto id = ledger::add_piece(**first, voucher(race.name));
    ASSERT_TRUE(id.ok()) << id.error();
    std::string answer;
    {
      // The first workstation validates inside a transaction still open...
      auto open = store::Transaction::begin(**first);
      ASSERT_TRUE(open.ok());
      ASSERT_TRUE(ledger::validate(**first, {*id}).ok());
      // ...while the second takes the same draft, and waits.
      std::thread other([&] { answer = race.second_does(**second, *id); });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(answer, "");
      ASSERT_TRUE(open->commit().ok());
      other.join();
    }
    std::string expected = race.refusal;
    if (auto at = expected.find("OD-2025-000N"); at != std::string::npos) expected.replace(at, 12, numero);
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(value(schema.conninfo(), "SELECT numero || ' ' || etat FROM pieces WHERE id = " + std::to_string(*id)),
              numero + " validee");
    EXPECT_EQ(value(schema.conninfo(), "SELECT count(*) FROM ecritures WHERE piece = '" + numero + "'"), "2");
  }
  EXPECT_EQ(check_journal(schema.conninfo())["ok"], true);
}

// Two workstations validating the same two drafts, the page's ids in
// opposite orders: each takes the drafts' locks in ascending id order, so
// the second waits behind the first instead of holding the other draft; one
// validates both, the other is refused in French, and neither meets a
// deadlock. A third connection holds the first draft meanwhile, so both
// validations are under way when it lets go.
TEST(PostgresValidation, OppositeOrdersOfTheSameDraftsNeverDeadlock) {
  const auto server = test_server();
  if (!server) GTEST_SKIP() << kNoServer;
  PgSchema schema(*server);
  auto left = store::postgres::Session::open(schema.conninfo());
  auto right = store::postgres::Session::open(schema.conninfo());
  auto holder = store::postgres::Session::open(schema.conninfo());
  ASSERT_TRUE(left.ok() && right.ok() && holder.ok());
  auto low = ledger::add_piece(**left, voucher("bas"));
  auto high = ledger::add_piece(**left, voucher("haut"));
  ASSERT_TRUE(low.ok() && high.ok());
  Result<std::vector<std::int64_t>> answers[2] = {make_error("not run"), make_error("not run")};
  {
    auto held = store::Transaction::begin(**holder);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE((*holder)->exec("SELECT 1 FROM pieces WHERE id = ?1 FOR UPDATE", {*low}).ok());
    std::thread first([&] { answers[0] = ledger::validate(**left, {*low, *high}); });
    std::thread second([&] { answers[1] = ledger::validate(**right, {*high, *low}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(held->commit().ok());
    first.join();
    second.join();
  }
  const int winner = answers[0] ? 0 : 1;
  ASSERT_TRUE(answers[winner].ok()) << answers[winner].error();
  EXPECT_EQ(*answers[winner], (std::vector<std::int64_t>{*low, *high}));
  ASSERT_FALSE(answers[1 - winner].ok());
  EXPECT_EQ(answers[1 - winner].error(), "La pièce OD-2025-0001 est déjà validée.");
  EXPECT_EQ(answers[1 - winner].failure().kind, ErrorKind::refused);
  EXPECT_EQ(value(schema.conninfo(), "SELECT string_agg(numero, ' ' ORDER BY id) FROM pieces"),
            "OD-2025-0001 OD-2025-0002");
  EXPECT_EQ(check_journal(schema.conninfo())["ok"], true);
}

// A cluster of the test's own, so stopping it disturbs no other test.
class OwnCluster {
 public:
  OwnCluster() : dir_("/tmp/tamarel-pgstop-" + std::to_string(getpid())) {
    started_ = run("start") == 0;
  }
  ~OwnCluster() { (void)run("stop"); }
  bool started() const { return started_; }
  // The throwaway cluster runs with synchronous_commit off; this test's
  // sessions turn it on, so an acknowledged COMMIT is in the log before the
  // server dies (fsync off only skips the disk, and the machine survives).
  std::string conninfo() const {
    return "host=" + dir_ + " user=tamarel dbname=postgres options='-csynchronous_commit=on'";
  }

  // The server killed without a shutdown (no checkpoint, sessions cut),
  // then started again: it recovers from its write-ahead log.
  int stop_dead() { return pg_ctl("-m immediate -w stop"); }
  int restart() {
    return pg_ctl("-l " + dir_ + "/server.log -w -t 30 start -o \"-c listen_addresses='' -k '" + dir_ +
                  "' -c fsync=off -c synchronous_commit=off -c full_page_writes=off\"");
  }

 private:
  int run(const std::string& action) {
    return std::system((std::string(TAMAREL_SOURCE_DIR) + "/scripts/pg-test-cluster.sh " + action + " " + dir_ +
                        " >/dev/null 2>&1")
                           .c_str());
  }
  int pg_ctl(const std::string& arguments) {
    const std::string owner = getuid() == 0 ? "runuser -u nobody -- " : "";
    return std::system((owner + "/usr/lib/postgresql/15/bin/pg_ctl -D " + dir_ + "/data " + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string dir_;
  bool started_ = false;
};

constexpr int kBatch = 400;

TEST(PostgresValidation, AServerStoppedDeadDuringABatchKeepsItWhollyValidatedOrWhollyDraft) {
  OwnCluster cluster;
  ASSERT_TRUE(cluster.started());
  const std::string conninfo = cluster.conninfo();
  // A workstation that stays open through every stop and start.
  auto survivor = store::postgres::Session::open(conninfo);
  ASSERT_TRUE(survivor.ok()) << survivor.error();
  int interrupted = 0;
  const int delays_ms[] = {5, 60, 250};
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<std::int64_t> ids;
    {
      auto session = store::postgres::Session::open(conninfo);
      ASSERT_TRUE(session.ok()) << session.error();
      for (int i = 0; i < kBatch; ++i) {
        auto id = ledger::add_piece(**session, voucher("t" + std::to_string(trial) + "-" + std::to_string(i)));
        ASSERT_TRUE(id.ok()) << id.error();
        ids.push_back(*id);
      }
    }
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(report[0]);
      auto session = store::postgres::Session::open(conninfo);
      if (!session) _exit(3);
      write_all(report[1], "g");
      auto done = ledger::validate(**session, ids);
      write_all(report[1], done ? "validated" : "refused: " + done.error());
      _exit(0);
    }
    close(report[1]);
    char go = 0;
    ASSERT_EQ(read(report[0], &go, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delays_ms[trial]));
    ASSERT_EQ(cluster.stop_dead(), 0);
    const std::string outcome = read_all(report[0]);
    close(report[0]);
    wait_for(child);
    ASSERT_EQ(cluster.restart(), 0);

    const std::string where = "WHERE reference LIKE 't" + std::to_string(trial) + "-%'";
    const std::string states = value(conninfo, "SELECT string_agg(DISTINCT etat, ',') FROM pieces " + where);
    if (outcome == "validated") {
      EXPECT_EQ(states, "validee");
    } else {
      ++interrupted;
      // The refusal the workstation saw is one of ours, not the server's.
      EXPECT_TRUE(outcome.ends_with(": La connexion au serveur de base de données a été perdue.")) << outcome;
      EXPECT_EQ(states, "brouillard");
    }
    const Json check = check_journal(conninfo);
    EXPECT_EQ(check["ok"], true) << check.dump();
    EXPECT_EQ(value(conninfo, "SELECT count(*) = coalesce(max(rang), 0) FROM pieces WHERE etat = 'validee'"), "t");
    // The open workstation carries on over a new connection.
    auto added = ledger::add_piece(**survivor, voucher("survivor-" + std::to_string(trial)));
    EXPECT_TRUE(added.ok()) << added.error();
  }
  // At least one stop landed inside a validation (a batch this size takes
  // far longer than the first delay).
  EXPECT_GT(interrupted, 0);
}

}  // namespace
