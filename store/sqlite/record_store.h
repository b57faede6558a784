// The record commands on the local SQLite file, behind RecordStore.
#pragma once

#include <memory>

#include "store/database.h"
#include "store/record_store.h"

namespace store::sqlite {

// Runs store/record_commands.h on `db`, unchanged; `db` must outlive the
// returned store.
std::unique_ptr<RecordStore> make_record_store(DbConnection& db);

}  // namespace store::sqlite
