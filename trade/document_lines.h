// The lines of a purchase or a sale as the page sends them:
// [{article, quantite, prix_unitaire}], with the article by id or code.
#pragma once

#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/document_totals.h"

namespace trade {

// Reads and checks the lines (each article must exist; quantities positive
// whole numbers; prices whole francs ≥ 0). Refusals name the line.
Result<std::vector<DocumentLine>> read_document_lines(store::Session& db, const Json& lines);

// Stores `lines` under document `id` in `table` (achat_lignes or vente_lignes,
// whose first column is named `owner`).
Result<void> store_document_lines(store::Session& db, const char* table, const char* owner, std::int64_t id,
                                  const std::vector<DocumentLine>& lines);

// The stored lines of document `id`, in order.
Result<std::vector<DocumentLine>> load_document_lines(store::Session& db, const char* table, const char* owner,
                                                      std::int64_t id);

// The lines as JSON, with each article's code and name and the line amount.
Result<Json> document_lines_json(store::Session& db, const char* table, const char* owner, std::int64_t id);

}  // namespace trade
