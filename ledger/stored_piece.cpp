#include "ledger/stored_piece.h"

#include "ledger/rules.h"
#include "store/row_reader.h"
#include "store/statement.h"
#include "store/statement_cache.h"

namespace ledger {

namespace {

// Text columns are read leniently here (a file altered by hand may hold a
// number where a text was): the checks of the books decide what is wrong.
std::string text_of(sqlite3_stmt* stmt, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))) : "";
}

Result<void> load_lines(sqlite3* db, StoredPiece& piece) {
  auto statement = store::cached_statement(
      db, "SELECT date, compte, libelle, debit, credit FROM ecritures WHERE piece = ?1 ORDER BY id");
  if (!statement) return make_error(statement.error());
  if (auto bound = statement->bind_text(1, piece.cle); !bound) return bound;
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(row.error());
    if (!*row) return {};
    sqlite3_stmt* s = statement->get();
    piece.lignes.push_back(StoredLigne{text_of(s, 0), text_of(s, 1), text_of(s, 2), sqlite3_column_double(s, 3),
                                       sqlite3_column_double(s, 4)});
  }
}

}  // namespace

Result<std::optional<StoredPiece>> load_piece(sqlite3* db, std::int64_t id) {
  auto statement = store::cached_statement(
      db, "SELECT id, cle, numero, date, journal, libelle, reference, etat, contrepasse FROM pieces WHERE id = ?1");
  if (!statement) return make_error(statement.error());
  if (auto bound = statement->bind_int64(1, id); !bound) return make_error(bound.error());
  auto row = statement->step();
  if (!row) return make_error(row.error());
  if (!*row) return std::optional<StoredPiece>();
  sqlite3_stmt* s = statement->get();
  StoredPiece piece;
  piece.id = sqlite3_column_int64(s, 0);
  piece.cle = text_of(s, 1);
  if (sqlite3_column_type(s, 2) != SQLITE_NULL) piece.numero = text_of(s, 2);
  piece.date = text_of(s, 3);
  piece.journal = text_of(s, 4);
  piece.libelle = text_of(s, 5);
  piece.reference = text_of(s, 6);
  piece.validee = text_of(s, 7) == "validee";
  if (sqlite3_column_type(s, 8) != SQLITE_NULL) piece.contrepasse = sqlite3_column_int64(s, 8);
  if (auto lines = load_lines(db, piece); !lines) return make_error(lines.error());
  return std::optional<StoredPiece>(std::move(piece));
}

Result<Piece> as_piece(const StoredPiece& stored) {
  Piece piece{stored.date, stored.journal, stored.libelle, stored.reference, {}};
  for (std::size_t i = 0; i < stored.lignes.size(); ++i) {
    const StoredLigne& line = stored.lignes[i];
    const std::string prefix = "Ligne " + std::to_string(i + 1) + " : ";
    if (line.date != stored.date) {
      return make_error(prefix + "elle est datée du " + line.date + ", la pièce du " + stored.date +
                        " ; toutes les lignes d'une pièce portent sa date.");
    }
    auto debit = stored_amount(line.debit, i + 1);
    if (!debit) return make_error(debit.error());
    auto credit = stored_amount(line.credit, i + 1);
    if (!credit) return make_error(credit.error());
    piece.lignes.push_back(Ligne{line.compte, line.libelle, *debit, *credit});
  }
  return piece;
}

std::string piece_name(const StoredPiece& stored) {
  if (stored.numero) return "la pièce " + *stored.numero;
  return "le brouillard " + std::to_string(stored.id) + (stored.reference.empty() ? "" : " (« " + stored.reference + " »)");
}

}  // namespace ledger
