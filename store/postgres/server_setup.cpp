/*
 * Prepares a shared server for the workstations, run with the tables' owner's login.
 * prepare_server refuses at once, naming the current login, when may_change_schema says no.
 * Otherwise it migrates, calls the server function tamarel_droits_postes and checks that the role
 * tamarel_poste exists. It then returns one of two French sentences telling the administrator what
 * is left to do.
 */
#include "store/postgres/server_setup.h"

#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"

namespace store::postgres {

namespace {

// Reads the first cell of the first row as text, for queries that answer with one value.
Outcome<std::string> first_value(Connection& connection, std::string_view sql) {
  auto answer = connection.query(sql);
  if (!answer) return answer.error();
  return std::string(answer->text(0, 0));
}

}  // namespace

Result<std::string> prepare_server(Connection& connection) {
  auto owner = may_change_schema(connection);
  if (!owner) return make_error(owner.error());
  if (!*owner) {
    // The name is only for the sentence: if reading it fails, "?" is shown in its place and the
    // refusal is still returned.
    auto user = first_value(connection, "SELECT current_user");
    return make_error("Seul le propriétaire des tables peut préparer le serveur (tamarel_proprietaire "
                      "d'ordinaire) : « " + (user ? *user : std::string("?")) +
                      " » est l'utilisateur d'un poste de travail. Rien n'a été modifié.");
  }
  if (auto migrated = migrate(connection); !migrated) return make_error(migrated.error());
  if (auto granted = connection.exec("SELECT tamarel_droits_postes()"); !granted) {
    return make_error(french_sentence(granted.error()));
  }
  auto role = first_value(connection, "SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tamarel_poste')");
  if (!role) return make_error(french_sentence(role.error()));
  // A missing role is not a failure: the schema is already up to date, and the success value is a
  // sentence telling what the superuser must create before preparing again.
  if (*role != "t") {
    return std::string(
        "Le schéma du serveur est à jour, mais le rôle tamarel_poste n'existe pas et cet utilisateur ne peut pas le "
        "créer : faites créer par le superutilisateur du serveur « CREATE ROLE tamarel_poste NOLOGIN; », puis "
        "préparez à nouveau le serveur.");
  }
  return std::string(
      "Le serveur est prêt : chaque poste de travail s'y connecte avec un utilisateur membre de tamarel_poste "
      "(« CREATE ROLE nom LOGIN PASSWORD '…' IN ROLE tamarel_poste; »), qui peut lire et écrire les données mais "
      "ni modifier ni vider les tables.");
}

}  // namespace store::postgres
