// The few statements of the trade domain whose SQL differs per engine, one
// set per engine in trade/sqlite_sql.h and trade/postgres_sql.h. Every other
// statement is one text for both, written with `?N` placeholders.
//
// The locks: on SQLite the command's BEGIN IMMEDIATE already holds the
// file's only write lock, so every lock text is "" there. On PostgreSQL
// (READ COMMITTED, as the books' session) each read of a document or of an
// article's position that the command then writes from is taken under a row
// lock held until the transaction ends. Every command takes its locks in
// one order: the document's row, then the articles' rows by increasing id,
// then the sales numbering's row, then (inside the ledger) the voucher and
// the chain; so two workstations wait on each other, never in a circle.
#pragma once

#include <string_view>

#include "store/session.h"

namespace trade {

struct EngineSql {
  // Starts and ends a list's read, so it sees one state of the books; ""
  // when each statement reads on its own.
  std::string_view begin_read;
  std::string_view end_read;
  // Locks the row of article ?1: its quantity, CMUP and value are read
  // after this and written from what was read.
  std::string_view lock_article;
  // Locks every article (a stock count compares and values them all).
  std::string_view lock_all_articles;
  // Locks the row of purchase ?1 / of sale ?1 while its state, what was
  // paid and what was returned are read and changed.
  std::string_view lock_purchase;
  std::string_view lock_sale;
  // Takes the next sales number of year ?1 (1 for its first sale) and
  // answers it in one column.
  std::string_view next_sale_number;
  // Serialises the additions of purchases with the reference ?1 (a text),
  // so a second one meets the "already exists" refusal.
  std::string_view lock_purchase_reference;
  // One column: Σ of the movements' values over the articles that hold
  // units (the stock's value at cost), as a double.
  std::string_view stock_value;
  // The articles whose quantity differs from the sum of their movements:
  // id, code, quantite, sum of the movements.
  std::string_view stock_mismatches;
};

// The set for the session's engine.
const EngineSql& engine_sql(const store::Session& session);

}  // namespace trade
