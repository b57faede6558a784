/*
 * Turns a SQLite failure into one line of text: the extended code is masked down to its primary
 * code, that primary code picks a readable kind, and the kind, the full extended code and SQLite's
 * message are joined.
 */
#include "store/database_error.h"

namespace store {

namespace {

// A readable name for SQLite's primary result code (the low byte).
const char* kind_name(int primary) {
  // Any primary code not listed here reads as "Internal".
  switch (primary) {
    case SQLITE_CANTOPEN: return "CannotOpen";
    case SQLITE_NOTADB: return "NotADatabase";
    case SQLITE_CORRUPT: return "DatabaseCorrupt";
    case SQLITE_BUSY: return "DatabaseBusy";
    case SQLITE_LOCKED: return "DatabaseLocked";
    case SQLITE_READONLY: return "ReadOnly";
    case SQLITE_PERM: return "PermissionDenied";
    case SQLITE_AUTH: return "AuthorizationForStatementDenied";
    case SQLITE_IOERR: return "SystemIoFailure";
    case SQLITE_FULL: return "DiskFull";
    case SQLITE_NOMEM: return "OutOfMemory";
    case SQLITE_NOLFS: return "NoLargeFileSupport";
    case SQLITE_PROTOCOL: return "FileLockingProtocolFailed";
    case SQLITE_SCHEMA: return "SchemaChanged";
    case SQLITE_CONSTRAINT: return "ConstraintViolation";
    case SQLITE_MISUSE: return "ApiMisuse";
    case SQLITE_RANGE: return "ParameterOutOfRange";
    case SQLITE_INTERRUPT: return "OperationInterrupted";
    case SQLITE_ABORT: return "OperationAborted";
    case SQLITE_ERROR: return "Unknown";
    default: return "Internal";
  }
}

}  // namespace

std::string describe_database_error(sqlite3* db, int rc) {
  // With a handle, its own last error is used and `rc` is ignored, so the handle must still hold
  // the failure `rc` came from; e.g. extended 266 masks to 10, SQLITE_IOERR, giving
  // "SystemIoFailure (extended code 266): ...".
  const int extended = db != nullptr ? sqlite3_extended_errcode(db) : rc;
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return std::string(kind_name(extended & 0xff)) + " (extended code " + std::to_string(extended) + "): " + message;
}

}  // namespace store
