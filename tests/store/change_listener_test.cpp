// Live view on a real server: writes by another connection reach the
// listener, a burst is collapsed, a rolled-back change says nothing, the
// listener stops at once when destroyed, and it survives a restart of the
// server (a cluster of the test's own).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "pg_schema.h"
#include "store/postgres/change_listener.h"
#include "store/postgres/migration.h"
#include "temp_dir.h"

namespace {

namespace pg = store::postgres;
using namespace std::chrono_literals;

// Long enough for a loaded machine: a wait that runs out fails the test.
constexpr auto kPatience = 10s;

// What the listener's thread told, for the test's thread to wait on.
class Inbox {
 public:
  pg::ChangeListener::Callback callback() {
    return [this](const pg::Changes& changes) {
      std::lock_guard lock(mutex_);
      received_.push_back(changes);
      arrived_.notify_all();
    };
  }
  // The next call, or a failure when none comes.
  std::optional<pg::Changes> next() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, kPatience, [&] { return !received_.empty(); })) return std::nullopt;
    pg::Changes changes = received_.front();
    received_.pop_front();
    return changes;
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<pg::Changes> received_;
};

// A migrated database of its own on `server` (notifications are per
// database: the other tests' writes on the shared one stay out), dropped
// at the end.
class PgDatabase {
 public:
  explicit PgDatabase(const std::string& server) : server_(server) {
    static std::atomic<int> counter{0};
    name_ = "listen_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto admin = pg::Connection::open(server_);
    EXPECT_TRUE(admin.ok());
    if (!admin) return;
    (void)admin->exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    EXPECT_TRUE(admin->exec("CREATE DATABASE " + name_).ok());
    auto connection = connect();
    EXPECT_TRUE(connection.ok());
    if (connection) EXPECT_TRUE(pg::migrate(*connection).ok());
  }
  ~PgDatabase() {
    if (auto admin = pg::Connection::open(server_)) (void)admin->exec("DROP DATABASE " + name_ + " WITH (FORCE)");
  }
  pg::Outcome<pg::Connection> connect() const { return pg::Connection::open(server_ + " dbname=" + name_); }
  pg::ChangeListener::Opener opener() const {
    return [conninfo = server_ + " dbname=" + name_] { return pg::Connection::open(conninfo); };
  }

 private:
  std::string server_;
  std::string name_;
};

std::string insert_article(int n) {
  return "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES ('A" + std::to_string(n) +
         "', 'Article', 0, 0, 100, 'Marchandises')";
}

class ChangeListening : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    database_ = std::make_unique<PgDatabase>(*server);
    auto writer = database_->connect();
    ASSERT_TRUE(writer.ok());
    writer_ = std::make_unique<pg::Connection>(std::move(writer).value());
  }
  std::unique_ptr<PgDatabase> database_;
  std::unique_ptr<pg::Connection> writer_;
  Inbox inbox_;
};

TEST_F(ChangeListening, AnotherConnectionsWritesAreTold) {
  auto listener = pg::ChangeListener::start(database_->opener(), inbox_.callback());
  ASSERT_TRUE(listener.ok()) << listener.error().message;

  ASSERT_TRUE(writer_->exec(insert_article(1)).ok());
  auto changes = inbox_.next();
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->kind, pg::Changes::Kind::tables);
  EXPECT_EQ(changes->tables, std::vector<std::string>{"articles"});

  // A voucher: its header and its lines, in one transaction.
  ASSERT_TRUE(writer_->exec("BEGIN; INSERT INTO pieces (cle, date, journal, libelle, reference) "
                            "VALUES ('BR-1', '2025-01-05', 'OD', 'Pièce', 'R'); "
                            "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
                            "VALUES ('2025-01-05', '6011', 'L', 10, 0, 'BR-1'), ('2025-01-05', '4011', 'L', 0, 10, 'BR-1'); COMMIT")
                  .ok());
  changes = inbox_.next();
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->tables, (std::vector<std::string>{"ecritures", "pieces"}));
}

TEST_F(ChangeListening, ARolledBackChangeIsNotTold) {
  auto listener = pg::ChangeListener::start(database_->opener(), inbox_.callback());
  ASSERT_TRUE(listener.ok());
  ASSERT_TRUE(writer_->exec("BEGIN; " + insert_article(1) + "; ROLLBACK").ok());
  ASSERT_TRUE(writer_->exec("INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                            "VALUES ('2025-01-05', 'Sow', 'A-1', 10, 'En attente')").ok());
  auto changes = inbox_.next();
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->tables, std::vector<std::string>{"achats"});
}

TEST_F(ChangeListening, ABurstGivesFewCalls) {
  auto listener = pg::ChangeListener::start(database_->opener(), inbox_.callback());
  ASSERT_TRUE(listener.ok());
  for (int n = 0; n < 500; ++n) ASSERT_TRUE(writer_->exec(insert_article(n)).ok());
  // A last write of another table marks the end of the burst.
  ASSERT_TRUE(writer_->exec("INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                            "VALUES ('2025-01-05', 'Sow', 'A-1', 10, 'En attente')").ok());
  int calls = 0;
  for (bool seen_achats = false; !seen_achats;) {
    auto changes = inbox_.next();
    ASSERT_TRUE(changes);
    ++calls;
    for (const auto& table : changes->tables) seen_achats |= table == "achats";
  }
  RecordProperty("calls", calls);
  // 501 commits, one call per 200 ms window: a handful, far from 501.
  EXPECT_LT(calls, 50);
}

TEST_F(ChangeListening, EveryDataTableNotifies) {
  auto tables = writer_->query(
      "SELECT c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
      "AND c.relname <> 'tamarel_schema' AND NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid "
      "AND g.tgname = 'tamarel_changements')");
  ASSERT_TRUE(tables.ok());
  for (int row = 0; row < tables->rows(); ++row) ADD_FAILURE() << "no change trigger on " << tables->text(row, 0);
  EXPECT_EQ(std::string(writer_->query("SELECT count(*) > 20 FROM pg_trigger WHERE tgname = 'tamarel_changements'")->text(0, 0)),
            "t");
}

TEST_F(ChangeListening, StopsAtOnceWhateverItWaitsOn) {
  // Waiting on its socket.
  { ASSERT_TRUE(pg::ChangeListener::start(database_->opener(), inbox_.callback()).ok()); }
  // Waiting an hour before connecting again (a listener that did not wake
  // would hold the test until CTest's timeout).
  pg::ChangeListener::Timing slow;
  slow.reconnect = std::chrono::hours(1);
  auto listener = pg::ChangeListener::start(database_->opener(), inbox_.callback(), slow);
  ASSERT_TRUE(listener.ok());
  ASSERT_TRUE(writer_->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE datname = current_database() AND pid <> pg_backend_pid()").ok());
  auto lost = inbox_.next();
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, pg::Changes::Kind::connection_lost);
  listener->reset();
}

TEST_F(ChangeListening, AWrongServerIsRefusedAtStart) {
  auto listener = pg::ChangeListener::start([] { return pg::Connection::open("host=/nonexistent dbname=x user=y"); },
                                            inbox_.callback());
  ASSERT_FALSE(listener.ok());
  EXPECT_EQ(listener.error().sqlstate, "");
}

// A cluster of the test's own, restarted under the listener.
TEST(ChangeListenerRestart, SurvivesARestartOfTheServer) {
  if (!store_test::test_server()) GTEST_SKIP() << store_test::kNoServer;
  const std::string dir = "/tmp/tamarel-restart-" + std::to_string(getpid());
  const std::string script = std::string(TAMAREL_SOURCE_DIR) + "/scripts/pg-test-cluster.sh";
  ASSERT_EQ(std::system((script + " start " + dir + " >/dev/null").c_str()), 0);
  struct Stop {
    std::string command;
    ~Stop() { (void)std::system(command.c_str()); }
  } stop{script + " stop " + dir};

  const std::string conninfo = "host=" + dir + " user=tamarel dbname=postgres";
  {
    auto connection = pg::Connection::open(conninfo);
    ASSERT_TRUE(connection.ok());
    ASSERT_TRUE(pg::migrate(*connection).ok());
  }
  Inbox inbox;
  pg::ChangeListener::Timing quick;
  quick.reconnect = 100ms;
  auto listener = pg::ChangeListener::start([&] { return pg::Connection::open(conninfo); }, inbox.callback(), quick);
  ASSERT_TRUE(listener.ok());

  const std::string as_owner = getuid() == 0 ? "runuser -u nobody -- " : "";
  ASSERT_EQ(std::system((as_owner + "/usr/lib/postgresql/15/bin/pg_ctl -D " + dir + "/data -m fast -w restart -o \"-c listen_addresses='' -k '" +
                         dir + "' -c fsync=off\" -l " + dir + "/server.log >/dev/null")
                            .c_str()),
            0);
  auto lost = inbox.next();
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, pg::Changes::Kind::connection_lost);
  auto back = inbox.next();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, pg::Changes::Kind::reconnected);

  auto writer = pg::Connection::open(conninfo);
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->exec(insert_article(1)).ok());
  auto changes = inbox.next();
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->tables, std::vector<std::string>{"articles"});
}

}  // namespace
