/*
 * Brings a PostgreSQL database up to the last of a list of numbered steps. migrate first calls
 * check_current, which only reads: an up-to-date database stops there, and a database that is
 * behind is refused before anything is written when its login lacks the owner's rights. Otherwise
 * create_tables and then each step run in their own transaction, each taking kSchemaLock and
 * reading the version again under it, so a program that waited for the lock skips what another
 * already wrote. Every server error becomes a French sentence.
 */
#include "store/postgres/migration.h"

#include <string>

#include "store/postgres/dialect.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/transaction.h"

namespace store::postgres {

namespace {

// Only the sentence is kept; the error_kind of the ServerError is not passed on.
Error sentence_of(const ServerError& error) { return make_error(french_sentence(error)); }

// The version inside the caller's transaction; 0 without a version table.
Outcome<int> read_version(Connection& connection) {
  auto exists = connection.query(kVersionTableExists);
  if (!exists) return exists.error();
  // The existence query answers with PostgreSQL's boolean text, "t" or "f"; anything but "t" means
  // no table, which is version 0.
  if (exists->text(0, 0) != "t") return 0;
  auto version = connection.query(kReadVersion);
  if (!version) return version.error();
  // A version table with zero or several rows is reported under SQLSTATE XX000, which no entry of
  // kSentences matches, so the person reads the generic refusal.
  if (version->rows() != 1) return ServerError{"XX000", "", "tamarel_schema must hold one row"};
  return std::stoi(std::string(version->text(0, 0)));
}

Error newer_database(int version, int latest) {
  return make_error("cette base de données a été écrite par une version plus récente de Tamarel (schéma " +
                    std::to_string(version) + ", cette version connaît le schéma " + std::to_string(latest) +
                    ") ; elle n'a pas été modifiée : ouvrez-la avec la version qui l'a écrite ou une plus récente.");
}

struct Permission {
  bool allowed = false;
  std::string user;
};

Outcome<Permission> read_permission(Connection& connection) {
  auto answer = connection.query(kMayMigrate);
  if (!answer) return answer.error();
  // Column 0 holds the permission as "t" or "f", column 1 the login's name, which the refusal
  // sentence shows.
  return Permission{answer->text(0, 0) == "t", std::string(answer->text(0, 1))};
}

Error behind_and_not_owner(int version, int latest, const std::string& user) {
  return make_error("Le serveur doit d'abord être mis à jour par son administrateur : sa base est au schéma " +
                    std::to_string(version) + ", cette version de Tamarel attend le schéma " + std::to_string(latest) +
                    ", et l'utilisateur « " + user +
                    " » d'un poste de travail n'a pas le droit de la modifier. L'administrateur choisit « Préparer le "
                    "serveur » dans Paramètres → Base de données partagée…, connecté comme propriétaire des tables.");
}

// True when the database is at `latest` (nothing to do, nothing written);
// false when the steps must run (or create_tables must refuse a newer
// database). Refuses a database behind `latest` that this login may not
// bring up to date.
Result<bool> check_current(Connection& connection, int latest) {
  auto exists = connection.query(kVersionTableExists);
  if (!exists) return sentence_of(exists.error());
  int version = 0;
  // Without a version table, version stays 0 and the permission decides, so even a fresh database
  // needs the owner's rights to get its tables.
  if (exists->text(0, 0) == "t") {
    auto read = read_version(connection);
    if (!read) return sentence_of(read.error());
    if (*read == latest) return true;
    if (*read > latest) return false;  // refused by create_tables, untouched
    version = *read;
  }
  // Reached only for a database behind latest or without tables, so a current or newer database
  // never runs the permission query.
  auto permission = read_permission(connection);
  if (!permission) return sentence_of(permission.error());
  if (!permission->allowed) return behind_and_not_owner(version, latest, permission->user);
  return false;
}

// The three tables and the version table, unless the database is newer.
Result<void> create_tables(Connection& connection, int latest) {
  auto transaction = Transaction::begin(connection);
  if (!transaction) return sentence_of(transaction.error());
  if (auto locked = connection.query(kSchemaLock); !locked) return sentence_of(locked.error());
  auto version = read_version(connection);
  if (!version) return sentence_of(version.error());
  // Read under the lock, the version cannot change between this check and the creation; a newer
  // database returns here before any statement that writes.
  if (*version > latest) return newer_database(*version, latest);
  if (auto created = connection.exec(kCreateTables); !created) return sentence_of(created.error());
  if (auto created = connection.exec(kCreateVersionTable); !created) return sentence_of(created.error());
  if (auto committed = transaction->commit(); !committed) return sentence_of(committed.error());
  return {};
}

// One step: the version is read again under the lock, so a step another
// program ran meanwhile is skipped.
Result<void> run_step(Connection& connection, const Migration& step) {
  // Each failure carries the step's name first, as "<name> : <sentence>".
  auto fail = [&](const ServerError& error) { return make_error(std::string(step.name) + " : " + french_sentence(error)); };
  auto transaction = Transaction::begin(connection);
  if (!transaction) return fail(transaction.error());
  if (auto locked = connection.query(kSchemaLock); !locked) return fail(locked.error());
  auto version = read_version(connection);
  if (!version) return fail(version.error());
  // Another program already ran this step, or a later one, while this one waited for the lock;
  // returning without commit writes nothing.
  if (*version >= step.version) return {};
  if (auto ran = connection.exec(step.sql); !ran) return fail(ran.error());
  // The version is written in the same transaction as the step, so the step and its number are
  // committed together or not at all.
  auto written = connection.query(kWriteVersion, {std::to_string(step.version)});
  if (!written) return fail(written.error());
  if (auto committed = transaction->commit(); !committed) return fail(committed.error());
  return {};
}

}  // namespace

Result<int> schema_version(Connection& connection) {
  auto version = read_version(connection);
  if (!version) return sentence_of(version.error());
  return *version;
}

// Reports the permission only; unlike check_current it does not look at the version.
Result<bool> may_change_schema(Connection& connection) {
  auto permission = read_permission(connection);
  if (!permission) return sentence_of(permission.error());
  return permission->allowed;
}

Result<void> migrate(Connection& connection, std::span<const Migration> steps) {
  // The last step's number is the target, so the steps must be in ascending order: steps numbered
  // 1 to 12 give latest 12, and an empty list gives 0.
  const int latest = steps.empty() ? 0 : steps.back().version;
  auto current = check_current(connection, latest);
  if (!current) return make_error(current.error());
  // True means the database is already at latest: nothing was locked or written.
  if (*current) return {};
  if (auto created = create_tables(connection, latest); !created) return created;
  // Every step is passed to run_step, even those below the database's version; run_step skips them
  // once it has read the version under the lock.
  for (const Migration& step : steps) {
    if (auto ran = run_step(connection, step); !ran) return ran;
  }
  return {};
}

}  // namespace store::postgres
