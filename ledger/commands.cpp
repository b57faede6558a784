#include "ledger/commands.h"

#include "core/money.h"
#include "ledger/books.h"
#include "ledger/chain.h"
#include "ledger/chart.h"
#include "ledger/listing.h"
#include "ledger/piece_json.h"
#include "store/sqlite/session.h"

namespace ledger {

namespace {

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
  out.boolean(check.ok());
  out.key("pieces_verifiees");
  out.integer(check.pieces_verifiees);
  out.key("premiere_alteration");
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

}  // namespace

Answer get_comptes(store::Session& db, const Json&) {
  return chart_json(db);
}

Answer add_compte(store::Session& db, const Json& args) {
  auto compte = required(args, "compte");
  if (!compte) return make_error(compte.error());
  const Json& value = *compte;
  if (!value.is_object()) return make_error("Le compte doit être un objet {numero, intitule}.");
  Compte parsed;
  if (auto it = value.find("numero"); it != value.end()) {
    auto numero = text_from_json(*it, "numéro du compte");
    if (!numero) return make_error(numero.error());
    parsed.numero = *numero;
  }
  if (auto it = value.find("intitule"); it != value.end()) {
    auto intitule = text_from_json(*it, "intitulé du compte");
    if (!intitule) return make_error(intitule.error());
    parsed.intitule = *intitule;
  }
  return ledger::add_compte(db, parsed);
}

Answer add_piece(store::Session& db, const Json& args) {
  auto value = required(args, "piece");
  if (!value) return make_error(value.error());
  auto piece = piece_from_json(*value);
  if (!piece) return make_error(piece.error());
  auto id = ledger::add_piece(db, *piece);
  if (!id) return make_error(id.error());
  return pieces_by_id(db, {*id}, true);
}

Answer update_piece(store::Session& db, const Json& args) {
  auto id_value = required(args, "id");
  if (!id_value) return make_error(id_value.error());
  auto id = id_from_json(*id_value);
  if (!id) return make_error(id.error());
  auto value = required(args, "piece");
  if (!value) return make_error(value.error());
  auto piece = piece_from_json(*value);
  if (!piece) return make_error(piece.error());
  if (auto updated = ledger::update_piece(db, *id, *piece); !updated) return make_error(updated.error());
  return pieces_by_id(db, {*id}, true);
}

Answer delete_piece(store::Session& db, const Json& args) {
  auto id_value = required(args, "id");
  if (!id_value) return make_error(id_value.error());
  auto id = id_from_json(*id_value);
  if (!id) return make_error(id.error());
  if (auto deleted = ledger::delete_piece(db, *id); !deleted) return make_error(deleted.error());
  return core::WrittenJson{"null"};
}

Answer valider_pieces(store::Session& db, const Json& args) {
  auto value = required(args, "ids");
  if (!value) return make_error(value.error());
  auto ids = ids_from_json(*value);
  if (!ids) return make_error(ids.error());
  auto order = validate(db, *ids);
  if (!order) return make_error(order.error());
  return pieces_by_id(db, *order, false);
}

Answer contrepasser_piece(store::Session& db, const Json& args) {
  auto id_value = required(args, "id");
  if (!id_value) return make_error(id_value.error());
  auto id = id_from_json(*id_value);
  if (!id) return make_error(id.error());
  auto date_value = required(args, "date");
  if (!date_value) return make_error(date_value.error());
  auto date = text_from_json(*date_value, "date de la contre-passation");
  if (!date) return make_error(date.error());
  auto reversal = reverse(db, *id, *date);
  if (!reversal) return make_error(reversal.error());
  return pieces_by_id(db, {*reversal}, true);
}

Answer get_pieces(store::Session& db, const Json& args) {
  auto query = page_query_from_json(args);
  if (!query) return make_error(query.error());
  return pieces_page(db, *query);
}

Answer verifier_journal(store::Session& db, const Json&) {
  auto check = verify_journal(db);
  if (!check) return make_error(check.error());
  return check_json(*check);
}

// On the local file: the connection's lock is held for the whole call.
template <Answer (*command)(store::Session&, const Json&)>
Answer on_file(store::DbConnection& db, const Json& args) {
  auto lock = db.lock();
  store::sqlite::Session session(lock.get());
  return command(session, args);
}

Answer get_comptes(store::DbConnection& db, const Json& args) { return on_file<get_comptes>(db, args); }
Answer add_compte(store::DbConnection& db, const Json& args) { return on_file<add_compte>(db, args); }
Answer add_piece(store::DbConnection& db, const Json& args) { return on_file<add_piece>(db, args); }
Answer update_piece(store::DbConnection& db, const Json& args) { return on_file<update_piece>(db, args); }
Answer delete_piece(store::DbConnection& db, const Json& args) { return on_file<delete_piece>(db, args); }
Answer valider_pieces(store::DbConnection& db, const Json& args) { return on_file<valider_pieces>(db, args); }
Answer contrepasser_piece(store::DbConnection& db, const Json& args) { return on_file<contrepasser_piece>(db, args); }
Answer get_pieces(store::DbConnection& db, const Json& args) { return on_file<get_pieces>(db, args); }
Answer verifier_journal(store::DbConnection& db, const Json& args) { return on_file<verifier_journal>(db, args); }

}  // namespace ledger
