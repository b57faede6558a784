#include "ledger/books.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>

#include "ledger/chain.h"
#include "ledger/rules.h"
#include "ledger/stored_piece.h"
#include "ledger/transaction.h"
#include "store/statement.h"
#include "store/statement_cache.h"

namespace ledger {

namespace {

using store::Statement;

// Runs a statement that returns no row, with its parameters bound by `bind`.
template <class Bind>
Result<void> run(sqlite3* db, const char* sql, Bind&& bind) {
  auto statement = store::cached_statement(db, sql);
  if (!statement) return make_error(statement.error());
  if (auto bound = bind(*statement); !bound) return bound;
  auto row = statement->step();
  if (!row) return make_error(row.error());
  return {};
}

// Writes the lines of `piece` under the piece text `cle`.
Result<void> insert_lines(sqlite3* db, const Piece& piece, const std::string& cle) {
  auto statement = store::cached_statement(
      db, "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!statement) return make_error(statement.error());
  for (const Ligne& ligne : piece.lignes) {
    statement->reset();
    Result<void> bound = statement->bind_text(1, piece.date);
    if (bound) bound = statement->bind_text(2, ligne.compte);
    if (bound) bound = statement->bind_text(3, ligne.libelle);
    // The journal's REAL columns: the one place where amounts become doubles
    // (exact, as every amount lies within 2^53).
    if (bound) bound = statement->bind_double(4, ligne.debit.to_double());
    if (bound) bound = statement->bind_double(5, ligne.credit.to_double());
    if (bound) bound = statement->bind_text(6, cle);
    if (!bound) return bound;
    auto row = statement->step();
    if (!row) return make_error(row.error());
  }
  return {};
}

// The id of the next voucher: the one AUTOINCREMENT would give, or the
// first after it whose key "BR-<id>" no line-by-line draft has taken as its
// piece text. Read under the write lock the caller holds.
Result<std::int64_t> next_piece_id(sqlite3* db) {
  auto next = store::cached_statement(
      db,
      "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'pieces'), 0), "
      "coalesce((SELECT max(id) FROM pieces), 0)) + 1");
  auto taken = store::cached_statement(db, "SELECT 1 FROM pieces WHERE cle = 'BR-' || ?1");
  if (!next) return make_error(next.error());
  if (!taken) return make_error(taken.error());
  auto row = next->step();
  if (!row) return make_error(row.error());
  for (std::int64_t id = sqlite3_column_int64(next->get(), 0);; ++id) {
    taken->reset();
    if (auto b = taken->bind_int64(1, id); !b) return make_error(b.error());
    auto used = taken->step();
    if (!used) return make_error(used.error());
    if (!*used) return id;
  }
}

// The draft `id`, or the refusal for a missing or validated voucher.
Result<StoredPiece> load_draft(sqlite3* db, std::int64_t id) {
  auto stored = load_piece(db, id);
  if (!stored) return make_error(stored.error());
  if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  if ((*stored)->validee) {
    return make_error("La pièce " + (*stored)->numero.value_or("") +
                      " est validée : elle ne peut plus être modifiée ni supprimée (corrigez-la par une contre-passation).");
  }
  return std::move(**stored);
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// The next number of `journal` in `year`, counted in the numbering table.
Result<std::string> next_number(sqlite3* db, const std::string& journal, const std::string& year) {
  auto statement = store::cached_statement(
      db,
      "INSERT INTO numerotation (journal, annee, dernier) VALUES (?1, CAST(?2 AS INTEGER), 1) "
      "ON CONFLICT (journal, annee) DO UPDATE SET dernier = dernier + 1 RETURNING dernier");
  if (!statement) return make_error(statement.error());
  Result<void> bound = statement->bind_text(1, journal);
  if (bound) bound = statement->bind_text(2, year);
  if (!bound) return make_error(bound.error());
  auto row = statement->step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("numbering gave no number");
  char number[16];
  std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(sqlite3_column_int64(statement->get(), 0)));
  // Finish the statement so the counter's update is complete before the next.
  while (true) {
    auto more = statement->step();
    if (!more) return make_error(more.error());
    if (!*more) break;
  }
  return journal + "-" + year + "-" + number;
}

struct ChainEnd {
  std::int64_t rang = 0;
  std::string hash = kChainStart;
};

Result<ChainEnd> chain_end(sqlite3* db) {
  auto statement = store::cached_statement(db, "SELECT rang, hash FROM pieces WHERE rang IS NOT NULL ORDER BY rang DESC LIMIT 1");
  if (!statement) return make_error(statement.error());
  auto row = statement->step();
  if (!row) return make_error(row.error());
  if (!*row) return ChainEnd{};
  const auto* hash = reinterpret_cast<const char*>(sqlite3_column_text(statement->get(), 1));
  return ChainEnd{sqlite3_column_int64(statement->get(), 0), hash != nullptr ? hash : ""};
}

// Numbers, stamps and seals one checked draft as the chain's next link.
Result<void> seal(sqlite3* db, const StoredPiece& draft, ChainEnd& end) {
  auto numero = next_number(db, draft.journal, draft.date.substr(0, 4));
  if (!numero) return make_error(numero.error());
  auto taken = store::cached_statement(db, "SELECT 1 FROM pieces WHERE cle = ?1");
  if (!taken) return make_error(taken.error());
  if (auto b = taken->bind_text(1, *numero); !b) return b;
  auto row = taken->step();
  if (!row) return make_error(row.error());
  if (*row) {
    return make_error("Le numéro " + *numero +
                      " est déjà la pièce d'un brouillard saisi ligne à ligne : changez la pièce de ce brouillard.");
  }
  // The content as it will be once sealed (the lines' piece text is not
  // part of it), so the header is written once: numbered, stamped and sealed.
  const std::string valide_le = utc_now();
  auto content = piece_content(db, draft.id, *numero, valide_le);
  if (!content) return make_error(content.error());
  ChainEnd next{end.rang + 1, chain_hash(end.hash, *content)};
  // The lines first, while the voucher is still a draft the guards let change.
  auto moved = run(db, "UPDATE ecritures SET piece = ?1 WHERE piece = ?2", [&](Statement& s) {
    Result<void> b = s.bind_text(1, *numero);
    if (b) b = s.bind_text(2, draft.cle);
    return b;
  });
  if (!moved) return moved;
  auto sealed = run(db,
                    "UPDATE pieces SET numero = ?1, cle = ?1, valide_le = ?2, rang = ?3, hash = ?4, etat = 'validee' "
                    "WHERE id = ?5",
                    [&](Statement& s) {
                      Result<void> b = s.bind_text(1, *numero);
                      if (b) b = s.bind_text(2, valide_le);
                      if (b) b = s.bind_int64(3, next.rang);
                      if (b) b = s.bind_text(4, next.hash);
                      if (b) b = s.bind_int64(5, draft.id);
                      return b;
                    });
  if (!sealed) return sealed;
  end = std::move(next);
  return {};
}

}  // namespace

Result<std::int64_t> add_piece(sqlite3* db, const Piece& piece) {
  auto tx = Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  if (auto checked = check_piece(db, piece); !checked) return make_error(checked.error());
  // The header is written once, already keyed "BR-<id>".
  auto id = next_piece_id(db);
  if (!id) return make_error(id.error());
  const std::string cle = "BR-" + std::to_string(*id);
  auto header = run(db,
                    "INSERT INTO pieces (id, cle, date, journal, libelle, reference) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                    [&](Statement& s) {
                      Result<void> b = s.bind_int64(1, *id);
                      if (b) b = s.bind_text(2, cle);
                      if (b) b = s.bind_text(3, piece.date);
                      if (b) b = s.bind_text(4, piece.journal);
                      if (b) b = s.bind_text(5, piece.libelle);
                      if (b) b = s.bind_text(6, piece.reference);
                      return b;
                    });
  if (!header) return make_error(header.error());
  if (auto lines = insert_lines(db, piece, cle); !lines) return make_error(lines.error());
  if (auto done = tx->commit(); !done) return make_error(done.error());
  return *id;
}

Result<void> update_piece(sqlite3* db, std::int64_t id, const Piece& piece) {
  auto tx = Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto draft = load_draft(db, id);
  if (!draft) return make_error(draft.error());
  if (auto checked = check_piece(db, piece); !checked) return checked;
  auto header = run(db, "UPDATE pieces SET date = ?1, journal = ?2, libelle = ?3, reference = ?4 WHERE id = ?5",
                    [&](Statement& s) {
                      Result<void> b = s.bind_text(1, piece.date);
                      if (b) b = s.bind_text(2, piece.journal);
                      if (b) b = s.bind_text(3, piece.libelle);
                      if (b) b = s.bind_text(4, piece.reference);
                      if (b) b = s.bind_int64(5, id);
                      return b;
                    });
  if (!header) return header;
  auto cleared = run(db, "DELETE FROM ecritures WHERE piece = ?1", [&](Statement& s) { return s.bind_text(1, draft->cle); });
  if (!cleared) return cleared;
  if (auto lines = insert_lines(db, piece, draft->cle); !lines) return lines;
  return tx->commit();
}

Result<void> delete_piece(sqlite3* db, std::int64_t id) {
  auto tx = Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto draft = load_draft(db, id);
  if (!draft) return make_error(draft.error());
  auto lines = run(db, "DELETE FROM ecritures WHERE piece = ?1", [&](Statement& s) { return s.bind_text(1, draft->cle); });
  if (!lines) return lines;
  auto header = run(db, "DELETE FROM pieces WHERE id = ?1", [&](Statement& s) { return s.bind_int64(1, id); });
  if (!header) return header;
  return tx->commit();
}

Result<std::vector<std::int64_t>> validate(sqlite3* db, const std::vector<std::int64_t>& ids) {
  auto tx = Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  std::vector<StoredPiece> drafts;
  for (std::int64_t id : ids) {
    if (std::any_of(drafts.begin(), drafts.end(), [&](const StoredPiece& d) { return d.id == id; })) continue;
    auto stored = load_piece(db, id);
    if (!stored) return make_error(stored.error());
    if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
    if ((*stored)->validee) return make_error("La pièce " + (*stored)->numero.value_or("") + " est déjà validée.");
    // Every rule again, on the lines as stored: a draft grown line by line
    // was never checked as a whole.
    auto piece = as_piece(**stored);
    Result<void> checked = piece ? check_piece(db, *piece) : Result<void>(make_error(piece.error()));
    if (!checked) {
      std::string name = piece_name(**stored);
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      return make_error(name + " ne peut pas être validé : " + checked.error());
    }
    drafts.push_back(std::move(**stored));
  }
  std::sort(drafts.begin(), drafts.end(), [](const StoredPiece& a, const StoredPiece& b) {
    return a.date != b.date ? a.date < b.date : a.id < b.id;
  });
  auto end = chain_end(db);
  if (!end) return make_error(end.error());
  std::vector<std::int64_t> order;
  for (const StoredPiece& draft : drafts) {
    if (auto sealed = seal(db, draft, *end); !sealed) return make_error(sealed.error());
    order.push_back(draft.id);
  }
  if (auto done = tx->commit(); !done) return make_error(done.error());
  return order;
}

Result<std::int64_t> reverse(sqlite3* db, std::int64_t id, const std::string& date) {
  auto tx = Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto stored = load_piece(db, id);
  if (!stored) return make_error(stored.error());
  if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  const StoredPiece& original = **stored;
  if (!original.validee) {
    return make_error("Seule une pièce validée se contre-passe ; un brouillard se modifie ou se supprime.");
  }
  auto already = store::cached_statement(db, "SELECT numero FROM pieces WHERE contrepasse = ?1");
  if (!already) return make_error(already.error());
  if (auto b = already->bind_int64(1, id); !b) return make_error(b.error());
  auto row = already->step();
  if (!row) return make_error(row.error());
  if (*row) {
    const auto* by = reinterpret_cast<const char*>(sqlite3_column_text(already->get(), 0));
    return make_error("La pièce " + original.numero.value_or("") + " est déjà contre-passée" +
                      (by != nullptr ? " par la pièce " + std::string(by) : std::string()) + ".");
  }
  if (is_valid_date(date) && date < original.date) {
    return make_error("La contre-passation ne peut pas être datée avant la pièce qu'elle annule (" + original.date +
                      ").");
  }
  Piece mirror{date, original.journal, "Contre-passation de " + original.numero.value_or("") + " : " + original.libelle,
               original.numero.value_or(""), {}};
  for (std::size_t i = 0; i < original.lignes.size(); ++i) {
    const StoredLigne& line = original.lignes[i];
    auto debit = stored_amount(line.debit, i + 1);
    auto credit = stored_amount(line.credit, i + 1);
    if (!debit) return make_error(debit.error());
    if (!credit) return make_error(credit.error());
    mirror.lignes.push_back(Ligne{line.compte, line.libelle, *credit, *debit});
  }
  auto added = add_piece(db, mirror);
  if (!added) return make_error(added.error());
  auto linked = run(db, "UPDATE pieces SET contrepasse = ?1 WHERE id = ?2", [&](Statement& s) {
    Result<void> b = s.bind_int64(1, id);
    if (b) b = s.bind_int64(2, *added);
    return b;
  });
  if (!linked) return make_error(linked.error());
  auto validated = validate(db, {*added});
  if (!validated) return make_error(validated.error());
  if (auto done = tx->commit(); !done) return make_error(done.error());
  return *added;
}

}  // namespace ledger
