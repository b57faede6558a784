/*
 * Implements the books' page commands. Each one reads its argument object, returns the first
 * parsing failure before anything is written, and passes the parsed voucher, ids, date or filters
 * to the ledger functions. It then answers with JSON text. A voucher that was added, updated,
 * validated or reversed is read back through pieces_by_id, so the answer shows what was stored.
 * The journal check's structures are written member by member through one JsonWriter, and every
 * amount goes through write_sum.
 */
#include "ledger/commands.h"

#include "core/arguments.h"
#include "core/money.h"
#include "ledger/books.h"
#include "ledger/chain.h"
#include "ledger/chart.h"
#include "ledger/listing.h"
#include "ledger/piece_json.h"

namespace ledger {

namespace {

// A sum that Fcfa::from_double accepts as whole francs is written as an integer; any other double
// is written as the number it is, so a sum with a fraction is shown rather than rounded.
void write_sum(core::JsonWriter& out, double value) {
  if (auto whole = core::Fcfa::from_double(value)) {
    out.integer(whole->francs());
  } else {
    out.number(value);
  }
}

void write_texts(core::JsonWriter& out, const std::vector<std::string>& texts) {
  out.begin_array();
  for (const std::string& text : texts) out.string(text);
  out.end_array();
}

// For each day and account where the fold and the validated lines disagree, writes both sides, so
// the reader can see which one differs.
void write_fold_differences(core::JsonWriter& out, const std::vector<FoldDifference>& differences) {
  out.key("soldes_jour_ecarts");
  out.begin_array();
  for (const FoldDifference& d : differences) {
    out.begin_object();
    out.key("date");
    out.string(d.date);
    out.key("compte");
    out.string(d.compte);
    out.key("debit_soldes");
    write_sum(out, d.debit_soldes);
    out.key("credit_soldes");
    write_sum(out, d.credit_soldes);
    out.key("debit_lignes");
    write_sum(out, d.debit_lignes);
    out.key("credit_lignes");
    write_sum(out, d.credit_lignes);
    out.end_object();
  }
  out.end_array();
}

// Per journal and year: the last number given, then the numbers missing and the numbers in excess,
// as text arrays.
void write_numbering_gaps(core::JsonWriter& out, const std::vector<NumberingGap>& gaps) {
  out.key("numerotation_ecarts");
  out.begin_array();
  for (const NumberingGap& gap : gaps) {
    out.begin_object();
    out.key("journal");
    out.string(gap.journal);
    out.key("annee");
    out.integer(gap.annee);
    out.key("dernier");
    out.integer(gap.dernier);
    out.key("manquants");
    write_texts(out, gap.manquants);
    out.key("en_trop");
    write_texts(out, gap.en_trop);
    out.end_object();
  }
  out.end_array();
}

// The key is always written; its value is null when the chain's end agrees with its anchor.
void write_chain_end(core::JsonWriter& out, const std::optional<AnchorMismatch>& mismatch) {
  out.key("fin_de_chaine");
  if (!mismatch) {
    out.null();
    return;
  }
  out.begin_object();
  out.key("rang_ancre");
  out.integer(mismatch->rang_ancre);
  out.key("rang_fin");
  out.integer(mismatch->rang_fin);
  out.key("motif");
  out.string(mismatch->motif);
  out.end_object();
}

// Writes the outcome of the journal check.
core::WrittenJson check_json(const JournalCheck& check) {
  core::JsonWriter out;
  out.begin_object();
  out.key("ok");
  // The overall verdict is taken from JournalCheck::ok(), not recomputed from the arrays below.
  out.boolean(check.ok());
  out.key("pieces_verifiees");
  out.integer(check.pieces_verifiees);
  out.key("premiere_alteration");
  // Only the first altered voucher is reported, or null when the chain holds.
  if (check.premiere_alteration) {
    const Alteration& a = *check.premiere_alteration;
    out.begin_object();
    out.key("id");
    out.integer(a.id);
    out.key("numero");
    out.string(a.numero);
    out.key("date");
    out.string(a.date);
    out.key("motif");
    out.string(a.motif);
    out.end_object();
  } else {
    out.null();
  }
  out.key("pieces_desequilibrees");
  out.begin_array();
  for (const UnbalancedPiece& piece : check.pieces_desequilibrees) {
    out.begin_object();
    out.key("piece");
    out.string(piece.piece);
    out.key("total_debit");
    write_sum(out, piece.total_debit);
    out.key("total_credit");
    write_sum(out, piece.total_credit);
    out.key("etat");
    // The boolean is turned back into the two etat texts that the pieces use.
    out.string(piece.validee ? "validee" : "brouillard");
    out.end_object();
  }
  out.end_array();
  write_fold_differences(out, check.soldes_jour_ecarts);
  write_numbering_gaps(out, check.numerotation_ecarts);
  write_chain_end(out, check.fin_de_chaine);
  out.end_object();
  return core::WrittenJson{out.take()};
}

// The voucher under "piece".
Result<Piece> piece_arg(const Json& args) {
  // A missing "piece" fails here with its French label; piece_from_json then rejects a malformed
  // voucher.
  auto value = core::args::member(args, "piece", "la pièce");
  if (!value) return value.failure();
  return piece_from_json(**value);
}

// The voucher id under "id".
Result<std::int64_t> id_arg(const Json& args) {
  auto value = core::args::member(args, "id", "l'identifiant de la pièce");
  if (!value) return value.failure();
  return id_from_json(**value);
}

}  // namespace

// The chart takes no arguments, so the argument object is ignored.
Answer get_comptes(store::Session& db, const Json&) {
  return chart_json(db);
}

Answer add_compte(store::Session& db, const Json& args) {
  auto compte = core::args::member(args, "compte", "le compte");
  if (!compte) return compte.failure();
  const Json& value = **compte;
  // Checked before find, so a non-object value gets this sentence instead of a failed lookup.
  if (!value.is_object()) return make_error("Le compte doit être un objet {numero, intitule}.");
  Compte parsed;
  // An absent numero or intitule stays empty; deciding whether it is acceptable is left to the
  // chart's add_compte.
  if (auto it = value.find("numero"); it != value.end()) {
    auto numero = text_from_json(*it, "numéro du compte");
    if (!numero) return numero.failure();
    parsed.numero = *numero;
  }
  if (auto it = value.find("intitule"); it != value.end()) {
    auto intitule = text_from_json(*it, "intitulé du compte");
    if (!intitule) return intitule.failure();
    parsed.intitule = *intitule;
  }
  // Qualified to name the chart's add_compte, taking a Compte, rather than this command of the
  // same name.
  return ledger::add_compte(db, parsed);
}

Answer add_piece(store::Session& db, const Json& args) {
  auto piece = piece_arg(args);
  if (!piece) return piece.failure();
  auto id = ledger::add_piece(db, *piece);
  if (!id) return id.failure();
  // true writes the single voucher as an object rather than an array.
  return pieces_by_id(db, {*id}, true);
}

Answer update_piece(store::Session& db, const Json& args) {
  auto id = id_arg(args);
  if (!id) return id.failure();
  auto piece = piece_arg(args);
  if (!piece) return piece.failure();
  if (auto updated = ledger::update_piece(db, *id, *piece); !updated) return updated.failure();
  return pieces_by_id(db, {*id}, true);
}

Answer delete_piece(store::Session& db, const Json& args) {
  auto id = id_arg(args);
  if (!id) return id.failure();
  if (auto deleted = ledger::delete_piece(db, *id); !deleted) return deleted.failure();
  // A deletion has nothing left to show, so the answer is the JSON literal null.
  return core::WrittenJson{"null"};
}

Answer valider_pieces(store::Session& db, const Json& args) {
  auto value = core::args::member(args, "ids", "les pièces");
  if (!value) return value.failure();
  auto ids = ids_from_json(**value);
  if (!ids) return ids.failure();
  // validate returns the ids in the order it validated them, and the array answer follows that
  // order.
  auto order = validate(db, *ids);
  if (!order) return order.failure();
  return pieces_by_id(db, *order, false);
}

Answer contrepasser_piece(store::Session& db, const Json& args) {
  auto id = id_arg(args);
  if (!id) return id.failure();
  auto date_value = core::args::member(args, "date", "la date de la contre-passation");
  if (!date_value) return date_value.failure();
  // The date is checked by the shared argument reader before any ledger work starts.
  auto date = core::args::date(**date_value, "La date de la contre-passation");
  if (!date) return date.failure();
  auto reversal = reverse(db, *id, *date);
  if (!reversal) return reversal.failure();
  // Answers with the new reversing voucher, not the one it reverses.
  return pieces_by_id(db, {*reversal}, true);
}

Answer get_pieces(store::Session& db, const Json& args) {
  auto query = page_query_from_json(args);
  if (!query) return query.failure();
  // Malformed filters or an invalid page cursor fail here, before any query runs.
  return pieces_page(db, *query);
}

Answer verifier_journal(store::Session& db, const Json&) {
  auto check = verify_journal(db);
  if (!check) return check.failure();
  // The check's outcome is turned into JSON only when the check itself ran; an engine failure is
  // returned as it is.
  return check_json(*check);
}

}  // namespace ledger
