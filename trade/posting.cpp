/*
 * Hands a voucher to the ledger as a draft, validates it at once and reads back the number
 * validation gave it; a voucher without lines posts nothing and answers id 0 with an empty number.
 */
#include "trade/posting.h"

#include "ledger/books.h"
#include "store/query.h"

namespace trade {

Result<PostedVoucher> post_voucher(store::Session& db, const ledger::Piece& voucher) {
  // Goods received or sold at no price move stock but no money: nothing to post.
  if (voucher.lignes.empty()) return PostedVoucher{};
  auto id = ledger::add_piece(db, voucher);
  if (!id) return id.failure();
  auto validated = ledger::validate(db, {*id});
  if (!validated) return validated.failure();
  auto numero = voucher_number(db, *id);
  if (!numero) return numero.failure();
  return PostedVoucher{*id, *numero};
}

Result<std::string> voucher_number(store::Session& db, std::int64_t id) {
  auto numero = store::query_one<std::string>(db, "SELECT coalesce(numero, '') FROM pieces WHERE id = ?1", {id},
                                              [](store::Query& row) { return row.text(0); });
  if (!numero) return numero.failure();
  // A NULL number and a missing row both come back as "".
  return numero->value_or(std::string());
}

}  // namespace trade
