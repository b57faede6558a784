#include "ledger/books.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/calendar.h"
#include "ledger/anchor.h"
#include "ledger/chain.h"
#include "ledger/engine_sql.h"
#include "ledger/rules.h"
#include "ledger/stored_piece.h"
#include "store/query.h"

// Several workstations on one PostgreSQL database validate at once through
// locks, not SERIALIZABLE transactions retried: every validation extends the
// one chain, so they conflict by nature and serialisable ones would mostly
// abort and redo their work, and a validation made inside a domain's own
// transaction (a sale posting its voucher) cannot be retried by the books
// alone. Each draft's header row is locked before it is checked, in
// ascending id order whatever order the page sent, so two validations of the
// same drafts never wait on each other in a circle; then the chain's lock
// (ledger/postgres_sql.h) queues the sealing; the numbering row, updated by
// INSERT ... ON CONFLICT DO UPDATE, stays locked until commit, so numbers
// are unique and gapless. On SQLite, BEGIN IMMEDIATE gives the same: one
// writer at a time.

namespace ledger {

namespace {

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

// The first column of the first row of `sql`, or the refusal `missing`
// when it gives no row.
Result<std::int64_t> integer_of(Session& db, std::string_view sql, std::initializer_list<store::Param> params,
                                 const char* missing) {
  auto value = store::query_one<std::int64_t>(db, sql, params, [](store::Query& row) { return row.integer(0); });
  if (!value) return value.failure();
  if (!*value) return make_error(missing);
  return **value;
}

// The id of the next voucher: the one the table would give, or the first
// after it whose key "BR-<id>" no line-by-line draft has taken as its piece
// text. Read under the write lock the caller holds.
Result<std::int64_t> next_piece_id(Session& db) {
  std::int64_t candidate = 0;
  while (true) {
    auto next = integer_of(db, engine_sql(db).next_piece_id, {candidate}, "no voucher id");
    if (!next) return next.failure();
    candidate = *next;
    auto taken = store::exists(db, "SELECT 1 FROM pieces WHERE cle = 'BR-' || ?1", {candidate});
    if (!taken) return taken.failure();
    if (!*taken) return candidate;
  }
}

// The draft `id`, or the refusal for a missing or validated voucher.
Result<StoredPiece> load_draft(Session& db, std::int64_t id) {
  auto stored = load_piece(db, id);
  if (!stored) return stored.failure();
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
  store::Query counter(db,
                       "INSERT INTO numerotation (journal, annee, dernier) VALUES (?1, CAST(?2 AS INTEGER), 1) "
                       "ON CONFLICT (journal, annee) DO UPDATE SET dernier = numerotation.dernier + 1 "
                       "RETURNING dernier");
  counter.bind(journal).bind(year);
  // Run to the end, so the counter's update is complete before the next.
  auto dernier = counter.inserted_id();
  if (!dernier) return dernier.failure();
  char number[16];
  std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(*dernier));
  return journal + "-" + year + "-" + number;
}

// The chain's last link, read under the chain's lock where the engine needs one.
Result<ChainAnchor> chain_end(Session& db) {
  if (const auto lock = engine_sql(db).lock_chain; !lock.empty()) {
    if (auto locked = db.exec(lock); !locked) return locked.failure();
  }
  return stored_chain_end(db);
}

// Numbers, stamps and seals one checked draft as the chain's next link.
Result<void> seal(Session& db, const StoredPiece& draft, ChainAnchor& end) {
  auto numero = next_number(db, draft.journal, draft.date.substr(0, 4));
  if (!numero) return numero.failure();
  auto taken = store::exists(db, "SELECT 1 FROM pieces WHERE cle = ?1", {*numero});
  if (!taken) return taken.failure();
  if (*taken) {
    return make_error("Le numéro " + *numero +
                      " est déjà la pièce d'un brouillard saisi ligne à ligne : changez la pièce de ce brouillard.");
  }
  // The content as it will be once sealed (the lines' piece text is not
  // part of it), so the header is written once: numbered, stamped and sealed.
  const std::string valide_le = utc_now();
  auto content = piece_content(db, draft.id, *numero, valide_le);
  if (!content) return content.failure();
  ChainAnchor next{end.rang + 1, chain_hash(end.hash, *content)};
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

// The draft `id`, locked by the caller, checked again from its stored lines
// (a draft grown line by line was never checked as a whole), or the refusal
// naming it.
Result<StoredPiece> checked_draft(Session& db, std::int64_t id) {
  auto stored = load_piece(db, id);
  if (!stored) return stored.failure();
  if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  if ((*stored)->validee) return make_error("La pièce " + (*stored)->numero.value_or("") + " est déjà validée.");
  auto piece = as_piece(**stored);
  Result<void> checked = piece ? check_piece(db, *piece) : Result<void>(piece.failure());
  if (!checked) {
    if (checked.failure().kind != ErrorKind::refused) return checked.failure();
    std::string name = piece_name(**stored);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return make_error(name + " ne peut pas être validé : " + checked.error());
  }
  return std::move(**stored);
}

}  // namespace

Result<std::int64_t> add_piece(Session& db, const Piece& piece) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return tx.failure();
  if (auto checked = check_piece(db, piece); !checked) return checked.failure();
  // The header is written once, already keyed "BR-<id>".
  auto id = next_piece_id(db);
  if (!id) return id.failure();
  const std::string cle = "BR-" + std::to_string(*id);
  auto header = db.exec(
      "INSERT INTO pieces (id, cle, date, journal, libelle, reference) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {*id, cle, piece.date, piece.journal, piece.libelle, piece.reference});
  if (!header) return header.failure();
  if (auto lines = insert_lines(db, piece, cle); !lines) return lines.failure();
  if (auto done = tx->commit(); !done) return done.failure();
  return *id;
}

Result<void> update_piece(Session& db, std::int64_t id, const Piece& piece) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return tx.failure();
  auto draft = load_draft(db, id);
  if (!draft) return draft.failure();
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
  if (!tx) return tx.failure();
  auto draft = load_draft(db, id);
  if (!draft) return draft.failure();
  auto lines = db.exec("DELETE FROM ecritures WHERE piece = ?1", {draft->cle});
  if (!lines) return lines;
  auto header = db.exec("DELETE FROM pieces WHERE id = ?1", {id});
  if (!header) return header;
  return tx->commit();
}

Result<std::vector<std::int64_t>> validate(Session& db, const std::vector<std::int64_t>& ids) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return tx.failure();
  // Ascending ids, each once: every validation takes the drafts' locks in
  // the same order.
  std::vector<std::int64_t> ascending = ids;
  std::sort(ascending.begin(), ascending.end());
  ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
  std::vector<StoredPiece> drafts;
  const std::string_view lock_piece = engine_sql(db).lock_piece;
  for (std::int64_t id : ascending) {
    if (!lock_piece.empty()) {
      if (auto locked = db.exec(lock_piece, {id}); !locked) return locked.failure();
    }
    auto draft = checked_draft(db, id);
    if (!draft) return draft.failure();
    drafts.push_back(std::move(*draft));
  }
  std::sort(drafts.begin(), drafts.end(), [](const StoredPiece& a, const StoredPiece& b) {
    return a.date != b.date ? a.date < b.date : a.id < b.id;
  });
  // The chain's tail under its lock, held until the transaction ends.
  auto end = chain_end(db);
  if (!end) return end.failure();
  std::vector<std::int64_t> order;
  for (const StoredPiece& draft : drafts) {
    if (auto sealed = seal(db, draft, *end); !sealed) return sealed.failure();
    order.push_back(draft.id);
  }
  if (auto done = tx->commit(); !done) return done.failure();
  anchor_committed_chain(db);
  return order;
}

namespace {

// Why the voucher `numero` (pieces.id `id`) cannot be reversed from the
// journal because a trade document posted it, or "" when none did. The
// document would stay as it is (paid, received, sold, counted) while the
// ledger undid it: the document's own action corrects it.
Result<std::string> posted_by_document(Session& db, std::int64_t id, const std::string& numero) {
  struct Posting {
    std::string nature, document;
  };
  auto posting = store::query_one<Posting>(db, "SELECT nature, document FROM documents_pieces WHERE piece = ?1", {id},
                                           [](store::Query& row) { return Posting{row.text(0), row.text(1)}; });
  if (!posting) return posting.failure();
  if (!*posting) return std::string();
  const std::string& nature = (*posting)->nature;
  const std::string& document = (*posting)->document;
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
  return by + "l'inventaire du " + core::french_date(document) + " : corrigez le stock par un nouvel inventaire, pas par une contre-passation.";
}

}  // namespace

Result<std::int64_t> reverse(Session& db, std::int64_t id, const std::string& date) {
  auto tx = store::Transaction::begin(db);
  if (!tx) return tx.failure();
  auto stored = load_piece(db, id);
  if (!stored) return stored.failure();
  if (!*stored) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  const StoredPiece& original = **stored;
  if (!original.validee) {
    return make_error("Seule une pièce validée se contre-passe ; un brouillard se modifie ou se supprime.");
  }
  auto already = store::query_one<std::optional<std::string>>(
      db, "SELECT numero FROM pieces WHERE contrepasse = ?1", {id}, [](store::Query& row) {
        return row.is_null(0) ? std::optional<std::string>() : std::optional<std::string>(row.text(0));
      });
  if (!already) return already.failure();
  if (*already) {
    const std::optional<std::string>& by = **already;
    return make_error("La pièce " + original.numero.value_or("") + " est déjà contre-passée" +
                      (by ? " par la pièce " + *by : std::string()) + ".");
  }
  auto document = posted_by_document(db, id, original.numero.value_or(""));
  if (!document) return document.failure();
  if (!document->empty()) return make_error(*document);
  if (core::is_valid_date(date) && date < original.date) {
    return make_error("La contre-passation ne peut pas être datée avant la pièce qu'elle annule (" + original.date +
                      ").");
  }
  Piece mirror{date, original.journal, "Contre-passation de " + original.numero.value_or("") + " : " + original.libelle,
               original.numero.value_or(""), {}};
  for (const StoredLigne& line : original.lignes) {
    if (!line.debit) return line.debit.failure();
    if (!line.credit) return line.credit.failure();
    mirror.lignes.push_back(Ligne{line.compte, line.libelle, *line.credit, *line.debit});
  }
  auto added = add_piece(db, mirror);
  if (!added) return added.failure();
  auto linked = db.exec("UPDATE pieces SET contrepasse = ?1 WHERE id = ?2", {id, *added});
  if (!linked) return linked.failure();
  auto validated = validate(db, {*added});
  if (!validated) return validated.failure();
  if (auto done = tx->commit(); !done) return done.failure();
  anchor_committed_chain(db);
  return *added;
}

}  // namespace ledger
