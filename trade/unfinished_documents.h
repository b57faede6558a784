// What trade leaves open in a year: purchases ordered but neither received
// nor cancelled, and sales still drafts. A year cannot be closed over them,
// since none of them could be finished once the year is closed.
#pragma once

#include <string>

#include "core/result.h"
#include "store/session.h"

namespace trade {

// The refusal of closing `year` while such documents remain ("" when none
// do), naming how many of each kind.
Result<std::string> unfinished_documents_refusal(store::Session& db, int year);

}  // namespace trade
