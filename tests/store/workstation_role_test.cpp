// A shared server set up as the README says: an owner login (no superuser,
// no CREATEROLE) that owns the schema and runs the steps, and a
// workstation login member of tamarel_poste. The workstation does the
// day's work through the program's commands, and every attempt to go
// around the books' guards (switch them off, empty or drop a table, rewrite
// the daily fold, the anchor, a validated line or the chain) is refused by
// the server itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "ledger/commands.h"
#include "pg_schema.h"
#include "ledger/closing.h"
#include "store/database.h"
#include "store/migration.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/postgres/server_setup.h"
#include "store/postgres/session.h"
#include "store/record_commands.h"
#include "temp_dir.h"
#include "trade/commands.h"

namespace {

namespace pg = store::postgres;

// The administrator's part of the README, as the cluster's superuser: the
// group role (once per cluster), an owner login, its schema, and a
// workstation login. Dropped with all they hold.
class ServerRoles {
 public:
  explicit ServerRoles(const std::string& server) : server_(server) {
    static std::atomic<int> counter{0};
    const std::string suffix = std::to_string(getpid()) + "_" + std::to_string(counter++);
    owner_ = "proprio_" + suffix;
    workstation_ = "poste_" + suffix;
    schema_ = "roles_" + suffix;
    auto done = admin().exec(
        "DO $$ BEGIN CREATE ROLE tamarel_poste NOLOGIN; "
        "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$;"
        "CREATE ROLE " + owner_ + " LOGIN; CREATE SCHEMA " + schema_ + " AUTHORIZATION " + owner_ + ";"
        "CREATE ROLE " + workstation_ + " LOGIN IN ROLE tamarel_poste");
    if (!done) ADD_FAILURE() << done.error().message;
  }
  ~ServerRoles() {
    (void)admin().exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; DROP ROLE IF EXISTS " + workstation_ +
                       "; DROP ROLE IF EXISTS " + owner_);
  }
  ServerRoles(const ServerRoles&) = delete;
  ServerRoles& operator=(const ServerRoles&) = delete;

  std::string owner() const { return conninfo(owner_); }
  std::string workstation() const { return conninfo(workstation_); }
  const std::string& workstation_name() const { return workstation_; }
  const std::string& owner_name() const { return owner_; }
  pg::Connection admin() const { return pg::Connection::open(server_).value(); }

 private:
  // The last user= of a connection string is the one libpq takes.
  std::string conninfo(const std::string& user) const {
    return server_ + " user=" + user + " options='-csearch_path=" + schema_ + "'";
  }

  std::string server_;
  std::string owner_;
  std::string workstation_;
  std::string schema_;
};

class WorkstationRole : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    roles_ = std::make_unique<ServerRoles>(*server);
  }

  // The owner prepares the server, as the dialog's "Préparer le serveur" does.
  void prepare() {
    auto owner = pg::Connection::open(roles_->owner());
    ASSERT_TRUE(owner.ok()) << owner.error().message;
    auto prepared = pg::prepare_server(*owner);
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    EXPECT_EQ(prepared->rfind("Le serveur est prêt", 0), 0u) << *prepared;
  }

  std::unique_ptr<store::Session> workstation_session() {
    auto session = pg::Session::open(roles_->workstation());
    EXPECT_TRUE(session.ok()) << session.error();
    return session ? std::move(session).value() : nullptr;
  }

  static Json run(store::Session& session, const std::string& name, const Json& args) {
    for (const auto& [command, function] : trade::session_commands()) {
      if (command != name) continue;
      auto answer = function(session, args);
      if (!answer) ADD_FAILURE() << name << ": " << answer.error();
      return answer ? *answer : Json();
    }
    ADD_FAILURE() << "no command " << name;
    return Json();
  }
  static Json run(store::Session& session, ledger::Answer (*command)(store::Session&, const Json&), const Json& args) {
    auto answer = command(session, args);
    if (!answer) ADD_FAILURE() << answer.error();
    return answer ? Json::parse(answer->text) : Json();
  }

  // A day of work: an article, a purchase received and paid, a sale
  // validated and collected, a voucher validated and reversed. Answers the
  // article's id.
  std::int64_t work(store::Session& session) {
    EXPECT_TRUE(store::add_article(session, {std::nullopt, "MAR-1", "Marchandise", 5, 1, 1000, "Divers"}).ok());
    const std::int64_t article = store::get_articles(session).value().back().id.value();
    const Json bought = run(session, "add_achat_detaille", {{"achat", {{"date", "2025-03-01"}, {"fournisseur", "Diallo"},
        {"reference", "F-1"}, {"lignes", Json::array({{{"article", article}, {"quantite", 10}, {"prix_unitaire", 1000}}})}}}});
    run(session, "recevoir_achat", {{"id", bought["achat"]["id"]}});
    run(session, "payer_achat", {{"id", bought["achat"]["id"]}, {"moyen", "banque"}, {"date", "2025-03-02"}});
    const Json sold = run(session, "add_vente", {{"vente", {{"date", "2025-03-05"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", article}, {"quantite", 4}, {"prix_unitaire", 2500}}})}}}});
    run(session, "valider_vente", {{"id", sold["vente"]["id"]}});
    run(session, "encaisser_vente", {{"id", sold["vente"]["id"]}, {"moyen", "caisse"}, {"date", "2025-03-06"}});
    const Json line1{{"compte", "6011"}, {"libelle", "Frais"}, {"debit", 700}, {"credit", 0}};
    const Json line2{{"compte", "5711"}, {"libelle", "Caisse"}, {"debit", 0}, {"credit", 700}};
    const Json piece = run(session, ledger::add_piece, {{"piece", {{"date", "2025-03-07"}, {"journal", "OD"},
        {"libelle", "Frais"}, {"reference", "R-1"}, {"lignes", Json::array({line1, line2})}}}});
    run(session, ledger::valider_pieces, {{"ids", Json::array({piece["id"]})}});
    run(session, ledger::contrepasser_piece, {{"id", piece["id"]}, {"date", "2025-03-08"}});
    return article;
  }

  std::string value(const std::string& conninfo, const std::string& sql) {
    auto connection = pg::Connection::open(conninfo);
    if (!connection) return "no connection";
    auto result = connection->query(sql);
    return result ? std::string(result->text(0, 0)) : "error " + result.error().sqlstate;
  }

  std::unique_ptr<ServerRoles> roles_;
};

TEST_F(WorkstationRole, DoesTheDayAndClosesTheYearWithoutOwningATable) {
  prepare();
  auto session = workstation_session();
  ASSERT_TRUE(session);
  const std::int64_t article = work(*session);
  // The triggers wrote what the workstation may only read.
  EXPECT_EQ(value(roles_->workstation(), "SELECT quantite FROM articles WHERE id = " + std::to_string(article)), "11");
  EXPECT_NE(value(roles_->workstation(), "SELECT count(*) FROM soldes_jour"), "0");
  const Json check = run(*session, "verifier_journal", Json::object());
  EXPECT_TRUE(check["ok"].get<bool>()) << check.dump();
  auto closed = ledger::cloturer_exercice(*session, {{"exercice", 2025}});
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_EQ(value(roles_->workstation(), "SELECT count(*) FROM exercices_clos WHERE annee = 2025"), "1");
  auto become_owner = pg::Connection::open(roles_->workstation()).value().exec("SET ROLE " + roles_->owner_name());
  EXPECT_EQ(become_owner ? "" : become_owner.error().sqlstate, "42501");
  // Nothing of the schema belongs to the workstation.
  EXPECT_EQ(value(roles_->owner(), "SELECT count(*) FROM pg_class WHERE relowner = '" + roles_->workstation_name() +
                                       "'::regrole"),
            "0");
}

struct Attempt {
  const char* name;
  const char* sql;
  const char* sqlstate;  // 42501: no right; P0001: a guard's French refusal
  friend void PrintTo(const Attempt& attempt, std::ostream* out) { *out << attempt.name; }
};

// What an attempt must leave as it was: the journal, the fold, the chain,
// the triggers, the schema's version and the stock.
constexpr const char* kBooksState =
    "SELECT (SELECT count(*) FROM ecritures) || '/' || (SELECT sum(debit) FROM soldes_jour) || '/' || "
    "(SELECT string_agg(hash, ',' ORDER BY rang) FROM pieces) || '/' || "
    "(SELECT count(*) FROM pg_trigger WHERE tgenabled <> 'O') || '/' || (SELECT version FROM tamarel_schema) || '/' || "
    "(SELECT sum(quantite) FROM articles)";

class WorkstationAttempt : public WorkstationRole, public ::testing::WithParamInterface<Attempt> {};

TEST_P(WorkstationAttempt, IsRefusedAndChangesNothing) {
  prepare();
  auto session = workstation_session();
  ASSERT_TRUE(session);
  work(*session);
  const std::string before = value(roles_->owner(), kBooksState);

  auto workstation = pg::Connection::open(roles_->workstation());
  ASSERT_TRUE(workstation.ok());
  auto attempt = workstation->exec(GetParam().sql);
  ASSERT_FALSE(attempt.ok()) << GetParam().sql;
  EXPECT_EQ(attempt.error().sqlstate, GetParam().sqlstate) << attempt.error().message;
  if (attempt.error().sqlstate == "42501") {
    EXPECT_EQ(pg::french_sentence(attempt.error()), "L'utilisateur n'a pas les droits nécessaires sur cette base de données.");
  }
  EXPECT_EQ(value(roles_->owner(), kBooksState), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkstationAttempt,
    ::testing::Values(
        Attempt{"DisableTriggers", "ALTER TABLE ecritures DISABLE TRIGGER USER", "42501"},
        Attempt{"DisableOneGuard", "ALTER TABLE pieces DISABLE TRIGGER pieces_garde_modification", "42501"},
        Attempt{"ReplicaRole", "SET session_replication_role = replica", "42501"},
        Attempt{"TruncateJournal", "TRUNCATE ecritures", "42501"},
        Attempt{"TruncateCascade", "TRUNCATE pieces CASCADE", "42501"},
        Attempt{"DropTrigger", "DROP TRIGGER ecritures_garde_modification ON ecritures", "42501"},
        Attempt{"DropTable", "DROP TABLE soldes_jour", "42501"},
        Attempt{"UpdateFold", "UPDATE soldes_jour SET debit = debit + 1", "42501"},
        Attempt{"DeleteFold", "DELETE FROM soldes_jour", "42501"},
        Attempt{"InsertFold", "INSERT INTO soldes_jour VALUES ('2025-03-09', '6011', 1, 0)", "42501"},
        Attempt{"SchemaVersion", "UPDATE tamarel_schema SET version = 1", "42501"},
        Attempt{"ClosedYearResult", "UPDATE resultats_exercice SET resultat = 0", "42501"},
        Attempt{"StockQuantity", "UPDATE articles SET quantite = quantite + 100", "42501"},
        Attempt{"ValidatedLine", "UPDATE ecritures SET debit = debit + 1 WHERE piece LIKE 'OD-%' AND debit > 0", "P0001"},
        Attempt{"ValidatedLineDeleted", "DELETE FROM ecritures WHERE piece LIKE 'OD-%'", "P0001"},
        Attempt{"ResealChain", "UPDATE pieces SET hash = md5(hash) WHERE etat = 'validee'", "P0001"},
        Attempt{"ReplaceGuard",
                "CREATE OR REPLACE FUNCTION ecritures_garde_modification() RETURNS trigger LANGUAGE plpgsql "
                "AS $$ BEGIN RETURN NEW; END $$",
                "42501"},
        Attempt{"GuardAsInvoker", "ALTER FUNCTION ecritures_garde_modification() SECURITY INVOKER", "42501"},
        Attempt{"CreateFunction", "CREATE FUNCTION recette() RETURNS integer LANGUAGE sql AS 'SELECT 1'", "42501"},
        Attempt{"CreateTable", "CREATE TABLE ecritures_bis (x integer)", "42501"},
        // The owner's trigger functions fired from a table of the
        // workstation's own: the stock and the fold written as the owner.
        Attempt{"BorrowStockTrigger",
                "CREATE TEMP TABLE m (article integer, sens text, quantite bigint); "
                "CREATE TRIGGER t AFTER INSERT ON m FOR EACH ROW EXECUTE FUNCTION mouvements_quantite(); "
                "INSERT INTO m SELECT id, 'entree', 100 FROM articles",
                "42501"},
        Attempt{"BorrowFoldTrigger",
                "CREATE TEMP TABLE p (cle text, etat text); "
                "CREATE TRIGGER t AFTER INSERT ON p FOR EACH ROW EXECUTE FUNCTION soldes_jour_validation(); "
                "INSERT INTO p SELECT cle, 'validee' FROM pieces WHERE etat = 'validee'",
                "42501"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables only triggers write (the daily fold and what its guards keep
// beside it, "soldes_jour…"; the chain's anchor, "…ancre…"): the
// workstation may read them and nothing more.
TEST_F(WorkstationRole, ReadsButNeverWritesTheTablesOnlyTriggersChange) {
  prepare();
  auto session = workstation_session();
  ASSERT_TRUE(session);
  work(*session);
  auto owner = pg::Connection::open(roles_->owner()).value();
  auto tables = owner.query(
      "SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r' "
      "AND (relname = 'tamarel_schema' OR relname LIKE 'soldes_jour%' OR relname LIKE '%ancre%')");
  ASSERT_TRUE(tables.ok());
  ASSERT_GE(tables->rows(), 2);
  auto workstation = pg::Connection::open(roles_->workstation()).value();
  for (int row = 0; row < tables->rows(); ++row) {
    const std::string table(tables->text(row, 0));
    EXPECT_TRUE(workstation.query("SELECT count(*) FROM " + table).ok()) << table;
    for (const std::string& sql : {"DELETE FROM " + table, "TRUNCATE " + table}) {
      auto attempt = workstation.exec(sql);
      ASSERT_FALSE(attempt.ok()) << sql;
      EXPECT_EQ(attempt.error().sqlstate, "42501") << sql;
    }
    EXPECT_EQ(value(roles_->owner(), "SELECT has_table_privilege('" + roles_->workstation_name() + "', '" + table +
                                         "', 'INSERT, UPDATE, DELETE, TRUNCATE')"),
              "f")
        << table;
  }
}

// A schema behind the program: the workstation does not try to change it
// and says who must; the owner's "Préparer le serveur" is refused to it.
TEST_F(WorkstationRole, LeavesABehindSchemaToTheAdministrator) {
  prepare();
  std::vector<store::Migration> next(pg::migrations().begin(), pg::migrations().end());
  next.push_back({next.back().version + 1, "9999_suivante", "CREATE TABLE suivante (x integer)"});
  auto workstation = pg::Connection::open(roles_->workstation()).value();
  auto refused = pg::migrate(workstation, next);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "Le serveur doit d'abord être mis à jour par son administrateur : sa base est au schéma " +
                std::to_string(store::latest_schema_version()) + ", cette version de Tamarel attend le schéma " +
                std::to_string(store::latest_schema_version() + 1) + ", et l'utilisateur « " +
                roles_->workstation_name() +
                " » d'un poste de travail n'a pas le droit de la modifier. L'administrateur choisit « Préparer le "
                "serveur » dans Paramètres → Base de données partagée…, connecté comme propriétaire des tables.");
  EXPECT_EQ(value(roles_->owner(), "SELECT version FROM tamarel_schema"), std::to_string(store::latest_schema_version()));

  auto prepared = pg::prepare_server(workstation);
  ASSERT_FALSE(prepared.ok());
  EXPECT_EQ(prepared.error(), "Seul le propriétaire des tables peut préparer le serveur (tamarel_proprietaire "
                              "d'ordinaire) : « " + roles_->workstation_name() +
                                  " » est l'utilisateur d'un poste de travail. Rien n'a été modifié.");

  auto owner = pg::Connection::open(roles_->owner()).value();
  ASSERT_TRUE(pg::migrate(owner, next).ok());
  EXPECT_TRUE(pg::migrate(workstation, next).ok());  // up to date: only read
}

// An empty schema the workstation cannot create tables in: it is not
// prepared behind the administrator's back.
TEST_F(WorkstationRole, DoesNotPrepareAnEmptyServer) {
  auto session = pg::Session::open(roles_->workstation());
  ASSERT_FALSE(session.ok());
  EXPECT_NE(session.error().find("Le serveur doit d'abord être mis à jour par son administrateur : sa base est au "
                                 "schéma 0,"),
            std::string::npos)
      << session.error();
  EXPECT_EQ(value(roles_->owner(), "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace"),
            "0");
}

// The copy of a local file switches the triggers off: the owner's action,
// refused to a workstation before anything is read or written.
TEST_F(WorkstationRole, CannotCopyALocalFileToTheServer) {
  prepare();
  store_test::TempDir dir;
  auto file = store::open_database(dir.file("tamarel.db"));
  ASSERT_TRUE(file.ok()) << file.error();
  auto workstation = pg::Connection::open(roles_->workstation()).value();
  auto copied = pg::copy_from_sqlite(file->get(), workstation);
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), "Seul le propriétaire des tables du serveur (son administrateur) peut y copier des données : "
                            "indiquez son utilisateur et son mot de passe, pas ceux d'un poste de travail. Rien n'a "
                            "été copié.");
  auto owner = pg::Connection::open(roles_->owner()).value();
  auto by_owner = pg::copy_from_sqlite(file->get(), owner);
  EXPECT_TRUE(by_owner.ok()) << by_owner.error();
}

}  // namespace
