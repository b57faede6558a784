#include "ledger/stored_piece.h"

#include "ledger/rules.h"

namespace ledger {

namespace {

// Text columns are read leniently here (a file altered by hand may hold a
// number where a text was): the checks of the books decide what is wrong.
std::string text_of(const store::Rows& rows, int index) { return std::string(rows.text(index)); }

Result<void> load_lines(store::Session& db, StoredPiece& piece) {
  auto rows = db.query("SELECT date, compte, libelle, debit, credit FROM ecritures WHERE piece = ?1 ORDER BY id",
                       {piece.cle});
  if (!rows) return make_error(rows.error());
  store::Rows& r = **rows;
  while (true) {
    auto row = r.next();
    if (!row) return make_error(row.error());
    if (!*row) return {};
    piece.lignes.push_back(StoredLigne{text_of(r, 0), text_of(r, 1), text_of(r, 2), r.real(3), r.real(4)});
  }
}

}  // namespace

Result<std::optional<StoredPiece>> load_piece(store::Session& db, std::int64_t id) {
  auto rows = db.query(
      "SELECT id, cle, numero, date, journal, libelle, reference, etat, contrepasse FROM pieces WHERE id = ?1", {id});
  if (!rows) return make_error(rows.error());
  store::Rows& r = **rows;
  auto row = r.next();
  if (!row) return make_error(row.error());
  if (!*row) return std::optional<StoredPiece>();
  StoredPiece piece;
  piece.id = r.int64(0);
  piece.cle = text_of(r, 1);
  if (!r.is_null(2)) piece.numero = text_of(r, 2);
  piece.date = text_of(r, 3);
  piece.journal = text_of(r, 4);
  piece.libelle = text_of(r, 5);
  piece.reference = text_of(r, 6);
  piece.validee = text_of(r, 7) == "validee";
  if (!r.is_null(8)) piece.contrepasse = r.int64(8);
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
