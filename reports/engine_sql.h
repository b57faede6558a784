// The few statements of the reports whose SQL differs per engine, one set
// per engine in reports/sqlite_sql.h and reports/postgres_sql.h. Every other
// statement of the reports is one text for both, with `?N` placeholders.
#pragma once

#include <string_view>

#include "store/session.h"

namespace reports {

struct EngineSql {
  // Per account with validated lines dated ?1 to ?2: compte, the chart's
  // label, total debit, total credit; in byte order of the account number.
  std::string_view balance_validated;
  // The same with the drafts' lines too.
  std::string_view balance_with_drafts;
  // The grand livre's page: e.id, compte, date, piece, libelle, debit,
  // credit, the chart's label; lines ?1 to ?2, drafts too when ?3 <> 0,
  // accounts starting with ?4 when not NULL, after the cursor (?5, ?6, ?7)
  // when ?5 is not NULL, in the order account (bytes), date, id; ?8 rows.
  std::string_view grand_livre_lines;
  // Σ débit − crédit of account ?1 (drafts too when ?2 <> 0) from ?3 up to
  // the line (?4, ?5) inclusive, or strictly before ?4 when ?5 is 0.
  std::string_view balance_before;
  // The stock at cost, as it stands or (?1 not NULL) as the movements dated
  // up to ?1 left it: code, nom, categorie, quantite, valeur (the sum of
  // the movements' values); by code.
  std::string_view etat_stocks;
};

// The set for the session's engine.
const EngineSql& engine_sql(const store::Session& session);

}  // namespace reports
