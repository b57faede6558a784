// Restoring a copy: a good one replaces the books (after a copy of them is
// kept); a damaged or foreign file is refused with a French text and the
// books stay exactly as they were.
#include "backup/restore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backup/database_check.h"
#include "backup/online_copy.h"
#include "ledger/anchor.h"
#include "ledger/books.h"
#include "ledger/chain.h"
#include "store/migration.h"
#include "store/schema.h"
#include "store/sqlite/session.h"
#include "tests/backup/books.h"
#include "tests/on_file.h"
#include "tests/store/temp_dir.h"

namespace {

using namespace backup_test;

// A database of `articles` articles (prefix "R") at `path`, made by this program.
void make_books(const std::string& path, int articles) {
  // make_books is called on paths that do not exist yet, so the program's own open has to create
  // the file with the current schema. An ASSERT here returns only from this helper, and the
  // calling test goes on.
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok()) << connection.error();
  store::DbConnection db(std::move(*connection));
  add_articles(db, articles, "R");
}

// Works through the raw sqlite3 API rather than the program's open, so tests can write states the
// program would never write itself: dropped triggers, a bumped user_version, forged rows.
// sqlite3_exec runs each statement of the string in turn.
void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // sqlite3_free on a null pointer does nothing, so this line runs whether or not exec set a
  // message.
  sqlite3_free(message);
  sqlite3_close(db);
}

// Books at `path` holding one voucher of `amount` FCFA (601 to 401 on
// 2026-03-02), validated: the chain has one sealed link.
void make_books_with_a_voucher(const std::string& path, std::int64_t amount) {
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok()) << connection.error();
  const core::Fcfa francs = *core::Fcfa::of(amount);
  // The same amount is the debit of 601 and the credit of 401, so the piece balances.
  ledger::Piece piece{"2026-03-02", "AC", "Achat de riz", "F-1",
                      {{"601", "Riz", francs, core::Fcfa{}}, {"401", "Fournisseur", core::Fcfa{}, francs}}};
  store::sqlite::Session session(connection->get());
  auto id = ledger::add_piece(session, piece);
  ASSERT_TRUE(id.ok()) << id.error();
  // Validating the single piece seals it, which gives the chain its one link.
  auto validated = ledger::validate(session, {*id});
  ASSERT_TRUE(validated.ok()) << validated.error();
}

// Reads the whole file as raw bytes, so a refused restore can be shown to leave the books byte for
// byte as they were. A file that cannot be opened gives an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites `length` bytes in the middle of the file with a pattern.
void damage_middle(const std::string& path, std::size_t length) {
  // The damage starts at half the file size. With enough rows, that offset falls inside table
  // pages rather than the header.
  const auto size = std::filesystem::file_size(path);
  // Opening with in|out keeps the existing contents (no truncation), and it needs the file to
  // exist already.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(size / 2));
  // The XOR with i varies the bytes along the run (0xA5, 0xA4, 0xA7, …). The char cast keeps the
  // low byte, so the pattern repeats every 256 bytes.
  for (std::size_t i = 0; i < length; ++i) file.put(static_cast<char>(0xA5 ^ i));
}

// Each test gets a fresh temporary folder, books at tamarel.db holding A0..A4, and a keep_as path
// inside a sauvegardes folder that the fixture does not create.
class Restore : public testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(path);
    ASSERT_TRUE(connection.ok()) << connection.error();
    db = std::make_unique<store::DbConnection>(std::move(*connection));
    add_articles(*db, 5);  // the current books: A0..A4
  }

  // Reads through the shared connection *db, so it sees whatever restore_copy left behind that
  // same connection. If the read fails it records a failure and returns an empty list.
  std::vector<std::string> codes() {
    std::vector<std::string> out;
    auto articles = test_support::on_file(*db, store::get_articles);
    EXPECT_TRUE(articles.ok()) << articles.error();
    if (articles) {
      for (const auto& article : *articles) out.push_back(article.code);
    }
    return out;
  }

  // dir must be declared before path and keep_as, since both are initialised from it.
  store_test::TempDir dir;
  std::string path = dir.file("tamarel.db");
  std::filesystem::path keep_as = dir.path() / "sauvegardes" / "avant.db";
  // The connection is held by pointer so SetUp can fill it after its assert. restore_copy receives
  // *db and has to replace the contents behind it.
  std::unique_ptr<store::DbConnection> db;
};

TEST_F(Restore, AGoodCopyReplacesTheBooksAfterTheCurrentOnesAreKept) {
  const std::string copy = dir.file("good.db");
  make_books(copy, 3);
  // The books being replaced are written to keep_as before the copy takes their place.
  auto restored = backup::restore_copy(*db, copy, keep_as);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(codes(), (std::vector<std::string>{"R0", "R1", "R2"}));
  // The connection every command uses goes on working on the new contents.
  ASSERT_TRUE(
      test_support::on_file(*db, store::add_article, store::Article{std::nullopt, "N1", "n", 1, 1, 10, "c"}).ok());
  // The count is 4: three restored articles plus N1. It is read from the file itself, not through
  // db.
  EXPECT_EQ(article_count(path), 4);
  EXPECT_EQ(integrity(path), "ok");
  // What was replaced is kept whole.
  EXPECT_EQ(integrity(keep_as.string()), "ok");
  EXPECT_TRUE(is_prefix_of_adds(keep_as.string(), "A"));
  // Five: the A0..A4 that SetUp put in the books before the restore.
  EXPECT_EQ(article_count(keep_as.string()), 5);
}

TEST_F(Restore, RebuildsTheDailyFoldOfACopyMadeBeforeItsGuards) {
  // A copy made by the version before the fold's guards (step 8), holding
  // one validated voucher, whose fold a tool rewrote: every report would
  // show these figures.
  const std::string copy = dir.file("fold.db");
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &raw), SQLITE_OK);
    store::Connection connection(raw);
    // Builds the file as version 8 left it: the base tables first, then only the migrations up to
    // 8, then user_version set to 8.
    for (std::string_view sql : store::kSchema) ASSERT_EQ(sqlite3_exec(raw, std::string(sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const store::Migration& step : store::migrations()) {
      // Stops at the first step numbered above 8, so no step after it in the list ever runs.
      if (step.version > 8) break;
      ASSERT_EQ(sqlite3_exec(raw, std::string(step.sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << step.name;
    }
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 8", nullptr, nullptr, nullptr), SQLITE_OK);
    const core::Fcfa francs = *core::Fcfa::of(25000);
    ledger::Piece piece{"2026-03-02", "AC", "Achat de riz", "F-1",
                        {{"601", "Riz", francs, core::Fcfa{}}, {"401", "Fournisseur", core::Fcfa{}, francs}}};
    store::sqlite::Session session(raw);
    auto id = ledger::add_piece(session, piece);
    ASSERT_TRUE(id.ok()) << id.error();
    ASSERT_TRUE(ledger::validate(session, {*id}).ok());
  }
  // Forges the fold: 601's debit is inflated to 999999, and a 512 row is added that no line
  // supports.
  run_sql(copy, "UPDATE soldes_jour SET debit = 999999 WHERE compte = '601';"
                "INSERT INTO soldes_jour VALUES ('2026-01-01', '512', 5000000, 0);");
  auto restored = backup::restore_copy(*db, copy, keep_as);
  ASSERT_TRUE(restored.ok()) << restored.error();
  // The forged row is brought to what its (absent) lines sum to: nothing.
  EXPECT_EQ(query_text(path, "SELECT group_concat(date || ' ' || compte || ' ' || debit || ' ' || credit, ', ') "
                             "FROM (SELECT * FROM soldes_jour ORDER BY date, compte)"),
            "2026-01-01 512 0.0 0.0, 2026-03-02 401 0.0 25000.0, 2026-03-02 601 25000.0 0.0");
  // The working copy made for the checks is gone; the kept books remain,
  // with their chain's anchor.
  std::vector<std::string> left;
  // Lists the sauvegardes folder: only the kept books and their anchor may remain there.
  for (const auto& entry : std::filesystem::directory_iterator(keep_as.parent_path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"avant.ancre.json", "avant.db"}));
}

TEST_F(Restore, BringsACopyFromAnEarlierVersionUpToDate) {
  // A copy made before the books existed: only the three original tables.
  const std::string copy = dir.file("earlier.db");
  // Only the base schema is created, with no migrations, so user_version stays at SQLite's default
  // of 0.
  for (std::string_view sql : store::kSchema) run_sql(copy, std::string(sql));
  run_sql(copy, "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                "VALUES ('E1', 'Ancien', 1, 0, 10, 'Divers')");
  auto restored = backup::restore_copy(*db, copy, keep_as);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(codes(), (std::vector<std::string>{"E1"}));
  // After the upgrade, the schema version seen through the shared connection is the latest one.
  auto lock = db->lock();
  auto version = store::schema_version(lock.get());
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(*version, store::latest_schema_version());
}

// A restore moves the chain's end back on purpose: the books' anchor
// follows the restored chain, so the next check finds the books whole. A
// copy whose own anchor (written beside it when it was made) is ahead of its
// chain lost its tail: it is refused and the books stay as they were.
TEST_F(Restore, TheAnchorFollowsTheRestoredChainAndACopyCutShortIsRefused) {
  const std::string copy = dir.file("one.db");
  make_books_with_a_voucher(copy, 25000);
  const std::string anchor = ledger::anchor_path(path);
  // An anchor at rank 7 is written beside the books, ahead of the copy's single link.
  ASSERT_TRUE(ledger::write_anchor(anchor, {7, std::string(64, 'a')}).ok());  // the books' chain was longer
  ASSERT_TRUE(backup::restore_copy(*db, copy, keep_as).ok());
  auto adopted = ledger::read_anchor(anchor);
  ASSERT_TRUE(adopted.ok() && *adopted) << (adopted ? "no anchor" : adopted.error());
  // The anchor now follows the restored chain: rank 1, the copy's one sealed link.
  EXPECT_EQ((*adopted)->rang, 1);
  {
    auto lock = db->lock();
    store::sqlite::Session session(lock.get());
    auto check = ledger::verify_journal(session);
    ASSERT_TRUE(check.ok()) << check.error();
    EXPECT_TRUE(check->ok());
    EXPECT_FALSE(check->fin_de_chaine.has_value());
  }

  const std::string cut = dir.file("cut.db");
  make_books_with_a_voucher(cut, 1000);
  // The cut copy's own anchor claims rank 2 while its chain holds one link, so its tail looks
  // lost.
  ASSERT_TRUE(ledger::write_anchor(ledger::anchor_path(cut), {2, std::string(64, 'b')}).ok());
  const std::string before = file_bytes(path);
  // The kept-copy path differs from the avant.db written by the first restore.
  auto refused = backup::restore_copy(*db, cut, keep_as.parent_path() / "avant-2.db");
  ASSERT_FALSE(refused.ok());
  // rfind at position 0 is a starts-with check, since the text after the parenthesis varies.
  EXPECT_EQ(refused.error().rfind("La fin du journal de la sauvegarde ne correspond pas à son ancre (", 0), 0u)
      << refused.error();
  EXPECT_NE(refused.error().find("Rien n'a été modifié."), std::string::npos) << refused.error();
  EXPECT_EQ(file_bytes(path), before);
}

// Describes one bad candidate. name labels the test and its printing, make builds the candidate at
// the given path, and text is the exact error expected.
struct Refusal {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* text;
  // Without PrintTo, gtest would print the struct as raw bytes. With it, the name is printed.
  friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

// Shared by the three cases that are not regular files: a pipe, a link to /dev/zero and a folder.
constexpr const char* kNotAFile =
    "Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) : la restauration est annulée. Rien "
    "n'a été modifié.";

class RestoreRefusal : public Restore, public testing::WithParamInterface<Refusal> {};

// Each case snapshots the books' bytes, expects the exact refusal text, then checks that the
// codes, the bytes and the sauvegardes folder are all unchanged.
TEST_P(RestoreRefusal, LeavesTheBooksAndWritesNothing) {
  const std::string candidate = dir.file("candidate.db");
  GetParam().make(candidate);
  const std::string before = file_bytes(path);
  auto restored = backup::restore_copy(*db, candidate, keep_as);
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), GetParam().text);
  EXPECT_EQ(codes(), (std::vector<std::string>{"A0", "A1", "A2", "A3", "A4"}));
  EXPECT_TRUE(file_bytes(path) == before);
  // Nothing is left beside the books: no kept copy, no working file.
  std::error_code none;
  // If the sauvegardes folder was never made, is_empty sets the error code and returns false; the
  // "|| none" accepts that case too.
  EXPECT_TRUE(std::filesystem::is_empty(keep_as.parent_path(), none) || none);
  // The program still opens the file as it is.
  EXPECT_TRUE(store::open_database(path).ok());
}

// The last lambda names each instantiated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefusal,
    testing::Values(
        Refusal{"damaged_in_the_middle",
                [](const std::string& p) {
                  // Enough rows (in one transaction) that the middle of the file is data.
                  make_books(p, 1);
                  // A recursive CTE inserts X1..X3000 in one statement, so the file is large
                  // enough that its middle is row data.
                  run_sql(p,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                          "SELECT 'X' || i, 'Article ' || i, i, 1, 100, 'Divers' FROM n;");
                  // 8192 bytes of pattern are written from the middle of the file onward.
                  damage_middle(p, 8192);
                },
                backup::kDamagedFile},
        Refusal{"a_copy_from_a_newer_version",
                [](const std::string& p) {
                  make_books(p, 1);
                  // One schema version above what this program knows.
                  run_sql(p, "PRAGMA user_version = " + std::to_string(store::latest_schema_version() + 1));
                },
                "Cette sauvegarde a été faite par une version plus récente de Tamarel : mettez le programme à "
                "jour avant de la restaurer. Vos données sont inchangées."},
        Refusal{"another_sqlite_database",
                [](const std::string& p) { run_sql(p, "CREATE TABLE clients (id INTEGER, nom TEXT);"); },
                backup::kForeignFile},
        Refusal{"a_table_of_another_shape",
                [](const std::string& p) {
                  make_books(p, 1);
                  // One extra column is enough to make achats differ from the shape the program
                  // creates.
                  run_sql(p, "ALTER TABLE achats ADD COLUMN remise REAL;");
                },
                backup::kForeignFile},
        Refusal{"a_text_file",
                [](const std::string& p) {
                  // Text shaped like CSV, padded with 5000 'z' so the file is not tiny.
                  std::ofstream(p) << "Code;Nom\r\nA1;Riz\r\n" << std::string(5000, 'z');
                },
                backup::kForeignFile},
        Refusal{"an_empty_file", [](const std::string& p) { std::ofstream{p}; }, backup::kForeignFile},
        Refusal{"a_missing_file", [](const std::string&) {}, backup::kForeignFile},
        Refusal{"a_named_pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, kNotAFile},
        Refusal{"a_link_to_dev_zero",
                [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, kNotAFile},
        Refusal{"a_folder", [](const std::string& p) { std::filesystem::create_directory(p); }, kNotAFile},
        Refusal{"a_trigger_of_its_own",
                [](const std::string& p) {
                  make_books_with_a_voucher(p, 1000);
                  // A trigger the program never creates; it would double every debit in the fold
                  // on each insert.
                  run_sql(p, "CREATE TRIGGER gonfle AFTER INSERT ON ecritures BEGIN "
                             "UPDATE soldes_jour SET debit = debit * 2; END;");
                },
                "La sauvegarde contient un déclencheur inconnu : gonfle. Rien n'a été modifié."},
        Refusal{"a_dropped_guard",
                [](const std::string& p) {
                  make_books(p, 1);
                  run_sql(p, "DROP TRIGGER ecritures_garde_modification;");
                },
                "Il manque à la sauvegarde le déclencheur ecritures_garde_modification. Rien n'a été modifié."},
        Refusal{"a_guard_rewritten",
                [](const std::string& p) {
                  make_books(p, 1);
                  // The guard is recreated under its own name with WHEN 0, so it never fires. A
                  // check on the name alone would let it pass.
                  run_sql(p, "DROP TRIGGER ecritures_garde_modification;"
                             "CREATE TRIGGER ecritures_garde_modification BEFORE UPDATE ON ecritures "
                             "WHEN 0 BEGIN SELECT 1; END;");
                },
                "Dans la sauvegarde, le déclencheur ecritures_garde_modification n'est pas tel que Tamarel le crée. "
                "Rien n'a été modifié."},
        Refusal{"the_fold_as_a_view",
                [](const std::string& p) {
                  make_books(p, 1);
                  // A view under the table's name is reported as the table missing.
                  run_sql(p, "DROP TABLE soldes_jour;"
                             "CREATE VIEW soldes_jour AS SELECT '2026-01-01' AS date, '601' AS compte, 1e9 AS debit, "
                             "0 AS credit;");
                },
                "Il manque à la sauvegarde la table soldes_jour. Rien n'a été modifié."},
        Refusal{"a_table_of_its_own",
                [](const std::string& p) {
                  make_books(p, 2);
                  run_sql(p, "CREATE TABLE notes_futures (texte TEXT);");
                },
                "La sauvegarde contient une table inconnue : notes_futures. Rien n'a été modifié."},
        Refusal{"an_index_of_its_own",
                [](const std::string& p) {
                  make_books(p, 2);
                  run_sql(p, "CREATE INDEX articles_nom ON articles (nom);");
                },
                "La sauvegarde contient un index inconnu : articles_nom. Rien n'a été modifié."},
        Refusal{"a_sealed_line_changed",
                [](const std::string& p) {
                  // Both lines are changed from 1000 to 100, so the piece still balances. Only the
                  // comparison with the sealed fingerprint reveals the change.
                  make_books_with_a_voucher(p, 1000);
                  // A tool that lifted the guard, changed both lines, and put the guard back.
                  const std::string guard =
                      query_text(p, "SELECT sql FROM sqlite_master WHERE name = 'ecritures_garde_modification'");
                  // The guard's stored SQL, read from sqlite_master above, is run again after the
                  // updates, so the trigger is back exactly as the program wrote it.
                  run_sql(p, "DROP TRIGGER ecritures_garde_modification;"
                             "UPDATE ecritures SET debit = 100 WHERE debit = 1000;"
                             "UPDATE ecritures SET credit = 100 WHERE credit = 1000;" +
                                 guard + ";");
                },
                "Le journal de la sauvegarde a été altéré : pièce AC-2026-0001 du 2026-03-02 (son contenu (en-tête ou "
                "lignes) ne correspond plus à son empreinte). Rien n'a été modifié."},
        Refusal{"an_upgrade_that_fails",
                [](const std::string& p) {
                  // Made before the books existed, with a quantity the stock's
                  // opening movement cannot hold.
                  for (std::string_view sql : store::kSchema) run_sql(p, std::string(sql));
                  // The quantity is the smallest 64-bit integer. The expected text says migration
                  // 0004_trade overflows on it.
                  run_sql(p, "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                             "VALUES ('E1', 'Ancien', -9223372036854775808, 0, 10, 'Divers')");
                },
                "La sauvegarde n'a pas pu être mise à niveau (0004_trade: integer overflow). Rien n'a été modifié."}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Restore, RefusesTheOpenFileItself) {
  // Restoring the open file onto itself is refused, and the books keep their five articles.
  auto restored = backup::restore_copy(*db, path, keep_as);
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), "Ce fichier est la base ouverte elle-même : choisissez une sauvegarde.");
  EXPECT_EQ(codes().size(), 5u);
}

TEST(DatabaseCheck, KnowsTheStoredTextsOfTheThreeTables) {
  store_test::TempDir dir;
  make_books(dir.file("t.db"), 0);
  // A freshly made database with no articles, opened as a candidate, passes every check.
  auto candidate = backup::open_candidate(dir.file("t.db"));
  ASSERT_TRUE(candidate.ok());
  EXPECT_TRUE(backup::check_tamarel_database(candidate->get()).ok());
}

}  // namespace
