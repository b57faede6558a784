// The voucher a trade operation posts, as plain data: what the ledger is
// asked to record and validate. Built by the rules of trade/vouchers.h,
// handed to the ledger by trade/posting.h.
#pragma once

#include <string>
#include <vector>

#include "trade/francs.h"

namespace trade {

struct VoucherLine {
  std::string compte;
  std::string libelle;
  Francs debit = 0;
  Francs credit = 0;
  bool operator==(const VoucherLine&) const = default;
};

struct VoucherDraft {
  std::string date;  // YYYY-MM-DD
  std::string journal;  // AC, VT, BQ, CA, OD
  std::string libelle;
  std::string reference;
  std::vector<VoucherLine> lignes;
};

}  // namespace trade
