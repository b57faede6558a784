#include "ledger/stored_piece.h"

#include "ledger/rules.h"
#include "store/query.h"

namespace ledger {

namespace {

// The amount of `column` on line `line` as the rules take it: whole,
// non-negative francs, or the refusal naming the line.
Result<core::Fcfa> line_amount(const store::Query& row, int column, std::size_t line) {
  auto amount = row.amount(column);
  if (!amount) return stored_amount(row.real(column), line);  // only to word the refusal
  if (amount->is_negative()) return stored_amount(-1, line);
  return *amount;
}

// Text columns are read leniently here (a file altered by hand may hold a
// number where a text was): the checks of the books decide what is wrong.
Result<void> load_lines(store::Session& db, StoredPiece& piece) {
  return store::for_each_row(
      db, "SELECT date, compte, libelle, debit, credit FROM ecritures WHERE piece = ?1 ORDER BY id", {piece.cle},
      [&](store::Query& row) -> Result<void> {
        const std::size_t line = piece.lignes.size() + 1;
        piece.lignes.push_back(StoredLigne{row.text(0), row.text(1), row.text(2), line_amount(row, 3, line),
                                           line_amount(row, 4, line)});
        return {};
      });
}

}  // namespace

Result<std::optional<StoredPiece>> load_piece(store::Session& db, std::int64_t id) {
  auto header = store::query_one<StoredPiece>(
      db, "SELECT id, cle, numero, date, journal, libelle, reference, etat, contrepasse FROM pieces WHERE id = ?1",
      {id}, [](store::Query& row) {
        StoredPiece piece;
        piece.id = row.integer(0);
        piece.cle = row.text(1);
        if (!row.is_null(2)) piece.numero = row.text(2);
        piece.date = row.text(3);
        piece.journal = row.text(4);
        piece.libelle = row.text(5);
        piece.reference = row.text(6);
        piece.validee = row.text_view(7) == "validee";
        piece.contrepasse = row.optional_integer(8);
        return piece;
      });
  if (!header) return header.failure();
  if (!*header) return std::optional<StoredPiece>();
  if (auto lines = load_lines(db, **header); !lines) return lines.failure();
  return std::move(*header);
}

Result<Piece> as_piece(const StoredPiece& stored) {
  Piece piece{stored.date, stored.journal, stored.libelle, stored.reference, {}};
  for (std::size_t i = 0; i < stored.lignes.size(); ++i) {
    const StoredLigne& line = stored.lignes[i];
    if (line.date != stored.date) {
      return make_error("Ligne " + std::to_string(i + 1) + " : elle est datée du " + line.date + ", la pièce du " +
                        stored.date + " ; toutes les lignes d'une pièce portent sa date.");
    }
    if (!line.debit) return line.debit.failure();
    if (!line.credit) return line.credit.failure();
    piece.lignes.push_back(Ligne{line.compte, line.libelle, *line.debit, *line.credit});
  }
  return piece;
}

std::string piece_name(const StoredPiece& stored) {
  if (stored.numero) return "la pièce " + *stored.numero;
  return "le brouillard " + std::to_string(stored.id) + (stored.reference.empty() ? "" : " (« " + stored.reference + " »)");
}

}  // namespace ledger
