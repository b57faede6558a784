// exporter_facture: the invoice of a validated sale as a PDF, drawn by the
// same writer as the exported reports (reports/document.h): the company and
// its identity, the number FV-YYYY-NNNN, the date, the client with his
// address and identifiers, the lines, the totals HT, TVA and TTC, and the
// sentence that states the amount, as the screen shows it.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "reports/document.h"
#include "store/session.h"

namespace reports {

// Reads {id}: the sale's id, a whole number. Refuses anything else in French.
Result<std::int64_t> read_invoice_request(const Json& args);

// The invoice of sale `id` as a document. Refused in French when there is no
// such sale or when it is still a draft (a draft has no number, hence no
// invoice).
Result<Document> invoice_document(store::Session& db, std::int64_t id, const Letterhead& company);

// "facture-FV-2025-0001.pdf", the name the save dialog proposes; fails as
// invoice_document does.
Result<std::string> invoice_file_name(store::Session& db, std::int64_t id);

// exporter_facture once the user has chosen `path`: the invoice drawn now
// and written there as PDF. Answers the path written.
Result<Json> export_invoice_to(store::Session& db, std::int64_t id, const std::string& path,
                               const Letterhead& company);

}  // namespace reports
