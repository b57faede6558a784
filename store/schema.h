// The three CREATE TABLE statements, in the order they run at start-up.
//
// The texts are part of the file format: SQLite keeps them in sqlite_master,
// and external tools show them as they are, so they are fixed to the byte.
#pragma once

#include <array>
#include <string_view>

namespace store {

inline constexpr std::string_view kCreateArticles =
    "CREATE TABLE IF NOT EXISTS articles (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            code TEXT NOT NULL UNIQUE,\n"
    "            nom TEXT NOT NULL,\n"
    "            quantite INTEGER NOT NULL,\n"
    "            seuil_min INTEGER NOT NULL,\n"
    "            prix_unitaire REAL NOT NULL,\n"
    "            categorie TEXT NOT NULL\n"
    "        )";

inline constexpr std::string_view kCreateAchats =
    "CREATE TABLE IF NOT EXISTS achats (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            date TEXT NOT NULL,\n"
    "            fournisseur TEXT NOT NULL,\n"
    "            reference TEXT NOT NULL UNIQUE,\n"
    "            montant REAL NOT NULL,\n"
    "            statut TEXT NOT NULL\n"
    "        )";

inline constexpr std::string_view kCreateEcritures =
    "CREATE TABLE IF NOT EXISTS ecritures (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            date TEXT NOT NULL,\n"
    "            compte TEXT NOT NULL,\n"
    "            libelle TEXT NOT NULL,\n"
    "            debit REAL NOT NULL,\n"
    "            credit REAL NOT NULL,\n"
    "            piece TEXT NOT NULL\n"
    "        )";

// Run in this order; an existing table is left exactly as it is.
inline constexpr std::array<std::string_view, 3> kSchema = {kCreateArticles, kCreateAchats, kCreateEcritures};

}  // namespace store
