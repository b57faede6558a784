// The worked example of a trading SME's first month (January 2025): its
// balance générale, and the statements it must give, to the franc.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "reports/amounts.h"

namespace exemple {

// Whole francs as the figures below write them.
using Francs = std::int64_t;

// Builds a reports::Movement from whole francs by dereferencing what core::Fcfa::of returns as it
// stands, so each figure passed here must be one that core::Fcfa::of accepts.
inline reports::Movement movement(Francs debit, Francs credit) {
  return {*core::Fcfa::of(debit), *core::Fcfa::of(credit)};
}

// One voucher line, in whole francs; every line in the example fills exactly one of debit and
// credit and leaves the other at 0.
struct Line {
  const char* compte;
  const char* libelle;
  Francs debit;
  Francs credit;
};
// Every voucher below balances its lines: E03, for example, has 4000000 + 720000 on the debit side
// against 4720000 on the credit side.
struct Voucher {
  const char* date;
  const char* journal;
  const char* libelle;
  std::vector<Line> lignes;
};

// The sixteen vouchers E01 ... E16.
inline const std::vector<Voucher>& vouchers() {
  // The vector is a function-local static, so it is built on the first call and each later call
  // returns the same object; its char pointers refer to string literals. In the TVA settlement
  // E14, the 1080000 invoiced is set against 720000 + 324000 + 9000 deductible, which leaves 27000
  // due on 4441.
  static const std::vector<Voucher> v = {
      {"2025-01-02", "BQ", "Apport du capital en numéraire",
       {{"5211", "Banque", 10000000, 0}, {"1013", "Capital", 0, 10000000}}},
      {"2025-01-03", "BQ", "Emprunt bancaire reçu",
       {{"5211", "Banque", 5000000, 0}, {"162", "Emprunt", 0, 5000000}}},
      {"2025-01-05", "AC", "Facture fournisseur F-001",
       {{"6011", "Marchandises", 4000000, 0}, {"4452", "TVA", 720000, 0}, {"4011", "Fournisseur", 0, 4720000}}},
      {"2025-01-08", "BQ", "Achat matériel informatique",
       {{"2442", "Matériel", 1800000, 0}, {"4451", "TVA", 324000, 0}, {"5211", "Banque", 0, 2124000}}},
      {"2025-01-10", "VT", "Facture client V-001",
       {{"4111", "Client", 7080000, 0}, {"7011", "Ventes", 0, 6000000}, {"4431", "TVA", 0, 1080000}}},
      {"2025-01-12", "BQ", "Retrait d'espèces",
       {{"5711", "Caisse", 200000, 0}, {"5211", "Banque", 0, 200000}}},
      {"2025-01-15", "BQ", "Règlement partiel du fournisseur",
       {{"4011", "Fournisseur", 3000000, 0}, {"5211", "Banque", 0, 3000000}}},
      {"2025-01-18", "CA", "Fournitures de bureau",
       {{"6055", "Fournitures", 50000, 0}, {"4454", "TVA", 9000, 0}, {"5711", "Caisse", 0, 59000}}},
      {"2025-01-20", "BQ", "Encaissement partiel du client",
       {{"5211", "Banque", 5000000, 0}, {"4111", "Client", 0, 5000000}}},
      {"2025-01-25", "BQ", "Loyer de janvier",
       {{"6222", "Loyer", 300000, 0}, {"5211", "Banque", 0, 300000}}},
      {"2025-01-31", "OD", "Salaires de janvier",
       {{"6611", "Salaires", 800000, 0}, {"422", "Personnel", 0, 800000}}},
      {"2025-01-31", "BQ", "Paiement des salaires",
       {{"422", "Personnel", 800000, 0}, {"5211", "Banque", 0, 800000}}},
      {"2025-01-31", "BQ", "Frais bancaires du mois",
       {{"6318", "Frais bancaires", 15000, 0}, {"5211", "Banque", 0, 15000}}},
      {"2025-01-31", "OD", "Liquidation de la TVA de janvier",
       {{"4431", "TVA facturée", 1080000, 0}, {"4452", "TVA", 0, 720000}, {"4451", "TVA", 0, 324000},
        {"4454", "TVA", 0, 9000}, {"4441", "TVA due", 0, 27000}}},
      {"2025-01-31", "OD", "Inventaire : stock final de marchandises",
       {{"311", "Marchandises", 1500000, 0}, {"6031", "Variation", 0, 1500000}}},
      {"2025-01-31", "OD", "Dotation aux amortissements de janvier",
       {{"6813", "Dotation", 30000, 0}, {"2844", "Amortissements", 0, 30000}}},
  };
  return v;
}

// The balance générale au 31/01/2025 (compte, total débit, total crédit).
inline reports::AccountTotals balance() {
  // Each row holds the sum of the vouchers' lines for that account; for 5211, 10000000 + 5000000 +
  // 5000000 gives 20000000 debit, and 2124000 + 200000 + 3000000 + 300000 + 800000 + 15000 gives
  // 6439000 credit.
  const std::vector<std::tuple<std::string, Francs, Francs>> rows = {
      {"1013", 0, 10000000},      {"162", 0, 5000000},        {"2442", 1800000, 0},
      {"2844", 0, 30000},         {"311", 1500000, 0},        {"4011", 3000000, 4720000},
      {"4111", 7080000, 5000000}, {"422", 800000, 800000},    {"4431", 1080000, 1080000},
      {"4441", 0, 27000},         {"4451", 324000, 324000},   {"4452", 720000, 720000},
      {"4454", 9000, 9000},       {"5211", 20000000, 6439000}, {"5711", 200000, 59000},
      {"6011", 4000000, 0},       {"6031", 0, 1500000},       {"6055", 50000, 0},
      {"6222", 300000, 0},        {"6318", 15000, 0},         {"6611", 800000, 0},
      {"6813", 30000, 0},         {"7011", 0, 6000000},
  };
  reports::AccountTotals totals;
  // Assigning by account number means a repeated account would replace the earlier row; the 23
  // accounts here are distinct. Unlike the other tables, the map is rebuilt on each call, so
  // callers can change their copy.
  for (const auto& [compte, debit, credit] : rows) totals[compte] = movement(debit, credit);
  return totals;
}

// Compte de résultat: every line that is not 0.
inline const std::vector<std::pair<std::string, Francs>>& resultat() {
  // Signed amounts, with charges negative; the subtotals add the lines above them: XA = 6000000 −
  // 4000000 + 1500000 = 3500000, XC = 6000000 − 50000 − 315000 = 3135000, and XE = 2335000 − 30000
  // = 2305000.
  static const std::vector<std::pair<std::string, Francs>> v = {
      {"TA", 6000000}, {"RA", -4000000}, {"RB", 1500000},  {"XA", 3500000}, {"XB", 6000000},
      {"RE", -50000},  {"RH", -315000},  {"XC", 3135000},  {"RK", -800000}, {"XD", 2335000},
      {"RL", -30000},  {"XE", 2305000},  {"XG", 2305000},  {"XI", 2305000},
  };
  return v;
}

// Bilan actif: code, brut, amortissements, net (every line that is not 0).
inline const std::vector<std::tuple<std::string, Francs, Francs, Francs>>& actif() {
  // On each row net = brut − amortissements, as in 1800000 − 30000 = 1770000; BK = 1500000 +
  // 2080000, and BZ's brut 19082000 = 1800000 + 3580000 + 13702000.
  static const std::vector<std::tuple<std::string, Francs, Francs, Francs>> v = {
      {"AM", 1800000, 30000, 1770000},    {"AI", 1800000, 30000, 1770000},
      {"AZ", 1800000, 30000, 1770000},    {"BB", 1500000, 0, 1500000},
      {"BI", 2080000, 0, 2080000},        {"BG", 2080000, 0, 2080000},
      {"BK", 3580000, 0, 3580000},        {"BS", 13702000, 0, 13702000},
      {"BT", 13702000, 0, 13702000},      {"BZ", 19082000, 30000, 19052000},
  };
  return v;
}

// Bilan passif: every line that is not 0.
inline const std::vector<std::pair<std::string, Francs>>& passif() {
  // CP = 10000000 + 2305000 and DP = 1720000 + 27000; DZ = 17305000 + 1747000 = 19052000, the same
  // as the actif's net BZ, and CJ repeats the result XI.
  static const std::vector<std::pair<std::string, Francs>> v = {
      {"CA", 10000000}, {"CJ", 2305000}, {"CP", 12305000}, {"DA", 5000000}, {"DD", 5000000},
      {"DF", 17305000}, {"DJ", 1720000}, {"DK", 27000},    {"DP", 1747000}, {"DZ", 19052000},
  };
  return v;
}

}  // namespace exemple
