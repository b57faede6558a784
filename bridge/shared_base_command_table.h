// The commands of the "Base de données partagée" dialog, each taking the
// open books (store/open_books.h):
//   get_base_active         -> {moteur: "local"|"postgresql", hote, port, base, utilisateur,
//                              connexion_non_verifiee, certificat_ca, securite (a sentence)}
//   tester_base_partagee    {hote, port, base, utilisateur, mot_de_passe,
//                            connexion_non_verifiee?, certificat_ca?} -> sentence
//                           (connexion_non_verifiee: the user's explicit opt-out
//                           of verified TLS; certificat_ca: a PEM file, else
//                           the system's authorities)
//   utiliser_base_partagee  {same} -> sentence; stores the choice and the
//                           password, then the program starts again on it
//   utiliser_base_locale    -> sentence; back to tamarel.db, then restarts
//   copier_vers_serveur     {same} -> sentence; the local file into an empty
//                           server database (store/postgres/copy_from_sqlite.h);
//                           the tables' owner only
//   preparer_serveur        {same} -> sentence; logged in as the tables' owner,
//                           brings the schema up to date and gives the
//                           workstations' role its rights
//                           (store/postgres/server_setup.h); nothing is stored
// Refusals are French sentences, never the server's own text. The workflow
// itself is store/shared_books_workflow.h: here the fields are read and the
// commands registered.
#pragma once

#include <functional>
#include <string>

#include "bridge/command_table.h"

namespace bridge {

// Starts the program again (same arguments, same working directory) once
// the answer has reached the page; registered by the program as state.
struct ProgramRestart {
  std::function<void()> later;
};

// `choice_path`: where the choice is stored (the working directory's
// base-partagee.json in the program).
void add_shared_base_commands(CommandTable& table, std::string choice_path);

}  // namespace bridge
