// The record commands on a shared PostgreSQL database, behind RecordStore.
#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "store/record_store.h"

namespace store::postgres {

// Connects with the libpq connection string `conninfo`, brings the schema
// up to date (store/postgres/migration.h) and returns the store, which owns
// the connection and lets one command use it at a time. Fails with a French
// sentence; nothing is left open then.
Result<std::unique_ptr<RecordStore>> open_record_store(const std::string& conninfo);

}  // namespace store::postgres
