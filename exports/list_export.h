// The lists of the pages (articles, purchases, journal) as CSV files, read
// straight from the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "store/session.h"

namespace exports {

enum class ListName { articles, achats, ecritures };

// "articles", "achats" or "ecritures". Fails with
// "unknown list `x`, expected one of `articles`, `achats`, `ecritures`".
Result<ListName> list_name(std::string_view text);

// The save dialog's title and suggested name ("articles-AAAA-MM-JJ.csv").
std::string dialog_title(ListName list);
std::string suggested_file_name(ListName list, std::string_view date);

// The whole list as a CSV document (csv_text.h): a header row with the
// page's column names, then one row per record in the order the page lists
// them. Amounts and quantities are whole numbers without separators (FCFA
// have no fraction), dates as stored (AAAA-MM-JJ), texts through
// text_value. Fails with the engine's message.
Result<std::string> list_csv(store::Session& session, ListName list);

// Writes `content` to `path` through a file beside it renamed over it, so
// `path` holds either its old contents or all of the new. Fails with a French
// text.
Result<void> write_file(const std::string& path, std::string_view content);

}  // namespace exports
