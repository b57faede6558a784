#include "ledger/books.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>

#include "ledger/anchor.h"
#include "ledger/chain.h"
#include "ledger/engine_sql.h"
#include "ledger/rules.h"
#include "ledger/stored_piece.h"
#include "store/sqlite/session.h"

// Several workstations on one PostgreSQL database validate at once through
// locks, not SERIALIZABLE transactions retried: every validation extends the
// one chain, so they conflict by nature and serialisable ones would mostly
// abort and redo their work, and a validation made inside a domain's own
// transaction (a sale posting its voucher) cannot be retried by the books
// alone. Each draft's header row is locked before it is checked, then the
// chain's lock (ledger/postgres_sql.h) queues the sealing; the numbering
// row, updated by INSERT ... ON CONFLICT DO UPDATE, stays locked until
// commit, so numbers are unique and gapless. On SQLite, BEGIN IMMEDIATE
// gives the same: one writer at a time.

namespace ledger {

namespace {

using store::Param;
using store::Session;


// Writes the lines of `piece` under the piece text `cle`.
Result<void> insert_lines(Session& db, const Piece& piece, const std::string& cle) {
  for (const Ligne& ligne : piece.lignes) {
    // The journal's REAL columns: the one place where amounts become doubles
    // (exact, as every amount lies within 2^53).
    auto done = db.exec(
        "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        {piece.date, ligne.compte, ligne.libelle, ligne.debit.to_double(), ligne.credit.to_double(), cle});
    if (!done) return done;
  }
  return {};
}

// The id of the next voucher: the one the table would give, or the first
// after it whose key "BR-<id>" no line-by-line draft has taken as its piece
// text. Read under the write lock the caller holds.
Result<std::int64_t> next_piece_id(Session& db) {
  std::int64_t candidate = 0;
  while (true) {
    auto next = db.query(engine_sql(db).next_piece_id, {candidate});
    if (!next) return make_error(next.error());
    auto row = (*next)->next();
    if (!row) return make_error(row.error());
    if (!*row) return make_error("no voucher id");
    candidate = (*next)->int64(0);
    auto taken = db.query("SELECT 1 FROM pieces WHERE cle = 'BR-' || ?1", {candidate});
    if (!taken) return make_error(taken.error());
    auto used = (*taken)->next();
    if (!used) return make_error(used.error());
    if (!*used) return candidate;
  }
}

// The draft `id`, or the refusal for a missing or validated voucher.
Result<StoredPiece> load_draft(Session& db, std::int64_t id) {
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
// On PostgreSQL the counter's row stays locked until the transaction ends.
Result<std::string> next_number(Session& db, const std::string& journal, const std::string& year) {
  auto rows = db.query(
      "INSERT INTO numerotation (journal, annee, dernier) VALUES (?1, CAST(?2 AS INTEGER), 1) "
      "ON CONFLICT (journal, annee) DO UPDATE SET dernier = numerotation.dernier + 1 RETURNING dernier",
      {journal, year});
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("numbering gave no number");
  char number[16];
  std::snprintf(number, sizeof number, "%04lld", static_cast<long long>((*rows)->int64(0)));
  // Finish the statement so the counter's update is complete before the next.
  while (true) {
    auto more = (*rows)->next();
    if (!more) return make_error(more.error());
    if (!*more) break;
  }
  return journal + "-" + year + "-" + number;
}

struct ChainEnd {
  std::int64_t rang = 0;
  std::string hash = kChainStart;
};

// The chain's last link, read under the chain's lock where the engine needs one.
Result<ChainEnd> chain_end(Session& db) {
  if (const auto lock = engine_sql(db).lock_chain; !lock.empty()) {
    if (auto locked = db.exec(lock); !locked) return make_error(locked.error());
  }
  auto rows = db.query("SELECT rang, hash FROM pieces WHERE rang IS NOT NULL ORDER BY rang DESC LIMIT 1");
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row) return ChainEnd{};
  return ChainEnd{(*rows)->int64(0), std::string((*rows)->text(1))};
}

// Numbers, stamps and seals one checked draft as the chain's next link.
Result<void> seal(Session& db, const StoredPiece& draft, ChainEnd& end) {
  auto numero = next_number(db, draft.journal, draft.date.substr(0, 4));
  if (!numero) return make_error(numero.error());
  auto taken = db.query("SELECT 1 FROM pieces WHERE cle = ?1", {*numero});
  if (!taken) return make_error(taken.error());
  auto row = (*taken)->next();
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
  auto moved = db.exec("UPDATE ecritures SET piece = ?1 WHERE piece = ?2", {*numero, draft.cle});
  if (!moved) return moved;
  auto sealed = db.exec(
      "UPDATE pieces SET numero = ?1, cle = ?1, valide_le = ?2, rang = ?3, hash = ?4, etat = 'validee' "
      "WHERE id = ?5",
      {*numero, valide_le, next.rang, next.hash, draft.id});
  if (!sealed) return sealed;
  end = std::move(next);
  return {};
}

}  // namespace

Result<std::int64_t> add_piece(Session& db, const Piece& piece) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  if (auto checked = check_piece(db, piece); !checked) return make_error(checked.error());
  // The header is written once, already keyed "BR-<id>".
  auto id = next_piece_id(db);
  if (!id) return make_error(id.error());
  const std::string cle = "BR-" + std::to_string(*id);
  auto header = db.exec(
      "INSERT INTO pieces (id, cle, date, journal, libelle, reference) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {*id, cle, piece.date, piece.journal, piece.libelle, piece.reference});
  if (!header) return make_error(header.error());
  if (auto lines = insert_lines(db, piece, cle); !lines) return make_error(lines.error());
  if (auto done = tx->commit(); !done) return make_error(done.error());
  return *id;
}

Result<void> update_piece(Session& db, std::int64_t id, const Piece& piece) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto draft = load_draft(db, id);
  if (!draft) return make_error(draft.error());
  if (auto checked = check_piece(db, piece); !checked) return checked;
  auto header = db.exec("UPDATE pieces SET date = ?1, journal = ?2, libelle = ?3, reference = ?4 WHERE id = ?5",
                        {piece.date, piece.journal, piece.libelle, piece.reference, id});
  if (!header) return header;
  auto cleared = db.exec("DELETE FROM ecritures WHERE piece = ?1", {draft->cle});
  if (!cleared) return cleared;
  if (auto lines = insert_lines(db, piece, draft->cle); !lines) return lines;
  return tx->commit();
}

Result<void> delete_piece(Session& db, std::int64_t id) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto draft = load_draft(db, id);
  if (!draft) return make_error(draft.error());
  auto lines = db.exec("DELETE FROM ecritures WHERE piece = ?1", {draft->cle});
  if (!lines) return lines;
  auto header = db.exec("DELETE FROM pieces WHERE id = ?1", {id});
  if (!header) return header;
  return tx->commit();
}

Result<std::vector<std::int64_t>> validate(Session& db, const std::vector<std::int64_t>& ids) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  std::vector<StoredPiece> drafts;
  const std::string_view lock_piece = engine_sql(db).lock_piece;
  for (std::int64_t id : ids) {
    if (std::any_of(drafts.begin(), drafts.end(), [&](const StoredPiece& d) { return d.id == id; })) continue;
    if (!lock_piece.empty()) {
      if (auto locked = db.exec(lock_piece, {id}); !locked) return make_error(locked.error());
    }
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
  // The chain's tail under its lock, held until the transaction ends.
  auto end = chain_end(db);
  if (!end) return make_error(end.error());
  std::vector<std::int64_t> order;
  for (const StoredPiece& draft : drafts) {
    if (auto sealed = seal(db, draft, *end); !sealed) return make_error(sealed.error());
    order.push_back(draft.id);
  }
  if (auto done = tx->commit(); !done) return make_error(done.error());
  anchor_committed_chain(db);
  return order;
}

namespace {

// Why the voucher `numero` (pieces.id `id`) cannot be reversed from the
// journal because a trade document posted it, or "" when none did. The
// document would stay as it is (paid, received, sold, counted) while the
// ledger undid it: the document's own action corrects it.
Result<std::string> posted_by_document(Session& db, std::int64_t id, const std::string& numero) {
  auto rows = db.query("SELECT nature, document FROM documents_pieces WHERE piece = ?1", {id});
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row) return std::string();
  const std::string nature((*rows)->text(0));
  const std::string document((*rows)->text(1));
  const std::string by = "La pièce " + numero + " a été passée par ";
  if (nature == "reception_achat") {
    return by + "la réception de l'achat " + document +
           " : corrigez-la par un retour de l'achat (page Achats), pas par une contre-passation.";
  }
  if (nature == "paiement_achat") {
    return by + "un paiement de l'achat " + document +
           " : elle ne se contre-passe pas depuis le journal, l'achat resterait réglé.";
  }
  if (nature == "encaissement_vente") {
    return by + "un encaissement de la vente " + document +
           " : elle ne se contre-passe pas depuis le journal, la vente resterait encaissée.";
  }
  if (nature == "vente") {
    return by + "la vente " + document +
           " : elle ne se contre-passe pas depuis le journal, la facture et le stock resteraient inchangés.";
  }
  if (nature == "retour_achat") {
    return by + "un retour de l'achat " + document +
           " : elle ne se contre-passe pas depuis le journal, le stock et l'achat resteraient inchangés.";
  }
  const std::string day = document.size() == 10 ? document.substr(8, 2) + "/" + document.substr(5, 2) + "/" +
                                                       document.substr(0, 4)
                                                 : document;
  return by + "l'inventaire du " + day + " : corrigez le stock par un nouvel inventaire, pas par une contre-passation.";
}

}  // namespace

Result<std::int64_t> reverse(Session& db, std::int64_t id, const std::string& date) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return make_error(tx.error());
  auto stored = load_piece(db, id);
  if (!stored) return make_error(stored.error());
  if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  const StoredPiece& original = **stored;
  if (!original.validee) {
    return make_error("Seule une pièce validée se contre-passe ; un brouillard se modifie ou se supprime.");
  }
  auto already = db.query("SELECT numero FROM pieces WHERE contrepasse = ?1", {id});
  if (!already) return make_error(already.error());
  auto row = (*already)->next();
  if (!row) return make_error(row.error());
  if (*row) {
    const bool named = !(*already)->is_null(0);
    return make_error("La pièce " + original.numero.value_or("") + " est déjà contre-passée" +
                      (named ? " par la pièce " + std::string((*already)->text(0)) : std::string()) + ".");
  }
  auto document = posted_by_document(db, id, original.numero.value_or(""));
  if (!document) return make_error(document.error());
  if (!document->empty()) return make_error(*document);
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
  auto linked = db.exec("UPDATE pieces SET contrepasse = ?1 WHERE id = ?2", {id, *added});
  if (!linked) return make_error(linked.error());
  auto validated = validate(db, {*added});
  if (!validated) return make_error(validated.error());
  if (auto done = tx->commit(); !done) return make_error(done.error());
  anchor_committed_chain(db);
  return *added;
}

Result<std::int64_t> add_piece(sqlite3* db, const Piece& piece) {
  store::sqlite::Session session(db);
  return add_piece(session, piece);
}

Result<void> update_piece(sqlite3* db, std::int64_t id, const Piece& piece) {
  store::sqlite::Session session(db);
  return update_piece(session, id, piece);
}

Result<void> delete_piece(sqlite3* db, std::int64_t id) {
  store::sqlite::Session session(db);
  return delete_piece(session, id);
}

Result<std::vector<std::int64_t>> validate(sqlite3* db, const std::vector<std::int64_t>& ids) {
  store::sqlite::Session session(db);
  return validate(session, ids);
}

Result<std::int64_t> reverse(sqlite3* db, std::int64_t id, const std::string& date) {
  store::sqlite::Session session(db);
  return reverse(session, id, date);
}

}  // namespace ledger
