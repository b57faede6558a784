#include "trade/posting.h"

#include "ledger/books.h"
#include "ledger/chart.h"
#include "trade/query.h"

namespace trade {

namespace {

Result<core::Fcfa> fcfa(Francs amount) {
  const auto value = core::Fcfa::of(amount);
  if (!value) return make_error("Montant hors limites : " + std::to_string(amount) + " FCFA.");
  return *value;
}

Result<ledger::Piece> to_piece(const VoucherDraft& voucher) {
  ledger::Piece piece{voucher.date, voucher.journal, voucher.libelle, voucher.reference, {}};
  for (const VoucherLine& line : voucher.lignes) {
    auto debit = fcfa(line.debit);
    auto credit = fcfa(line.credit);
    if (!debit || !credit) return make_error(debit ? credit.error() : debit.error());
    piece.lignes.push_back(ledger::Ligne{line.compte, line.libelle, *debit, *credit});
  }
  return piece;
}

}  // namespace

Result<PostedVoucher> post_voucher(store::Session& db, const VoucherDraft& voucher) {
  // Goods received or sold at no price move stock but no money: nothing to post.
  if (voucher.lignes.empty()) return PostedVoucher{};
  auto piece = to_piece(voucher);
  if (!piece) return make_error(piece.error());
  auto id = ledger::add_piece(db, *piece);
  if (!id) return make_error(id.error());
  auto validated = ledger::validate(db, {*id});
  if (!validated) return make_error(validated.error());
  auto numero = voucher_number(db, *id);
  if (!numero) return make_error(numero.error());
  return PostedVoucher{*id, *numero};
}

Result<void> add_sub_account(store::Session& db, const std::string& numero, const std::string& intitule) {
  auto added = ledger::add_compte(db, ledger::Compte{numero, intitule});
  if (!added) return make_error(added.error());
  return {};
}

Result<std::string> voucher_number(store::Session& db, std::int64_t id) {
  auto query = Query::prepare(db, "SELECT coalesce(numero, '') FROM pieces WHERE id = ?1");
  if (!query) return make_error(query.error());
  query->bind(id);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return *row ? query->text(0) : std::string();
}

}  // namespace trade
