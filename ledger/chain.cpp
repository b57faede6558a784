#include "ledger/chain.h"

#include <sodium.h>

#include <cmath>
#include <cstdio>

#include "core/money.h"
#include "store/statement.h"
#include "store/statement_cache.h"

namespace ledger {

namespace {

void append_field(std::string& out, char kind, std::string_view bytes) {
  out += kind;
  out += std::to_string(bytes.size());
  out += ':';
  out.append(bytes);
  out += '\n';
}

// One column of the current row, written as a field of the content.
void append_column(std::string& out, sqlite3_stmt* stmt, int index) {
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL: append_field(out, 'n', ""); return;
    case SQLITE_INTEGER: append_field(out, 'i', std::to_string(sqlite3_column_int64(stmt, index))); return;
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(stmt, index);
      if (auto whole = core::Fcfa::from_double(value)) {
        append_field(out, 'r', std::to_string(whole->francs()));
      } else {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        append_field(out, 'r', text);
      }
      return;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
      append_field(out, 't', std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))));
      return;
    }
    default: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, index));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, index));
      std::string hex(size * 2, '0');
      if (size > 0) sodium_bin2hex(hex.data(), hex.size() + 1, bytes, size);
      append_field(out, 'b', hex);
    }
  }
}

// Appends the line count, then each line of the piece text `cle`.
Result<void> append_lines(sqlite3* db, std::string& out, std::string_view cle) {
  auto lines = store::cached_statement(
      db, "SELECT date, compte, libelle, debit, credit FROM ecritures WHERE piece = ?1 ORDER BY id");
  if (!lines) return make_error(lines.error());
  if (auto b = lines->bind_text(1, cle); !b) return b;
  std::string fields;
  std::int64_t count = 0;
  while (true) {
    auto row = lines->step();
    if (!row) return make_error(row.error());
    if (!*row) break;
    ++count;
    for (int i = 0; i < 5; ++i) append_column(fields, lines->get(), i);
  }
  append_field(out, 't', "lignes");
  append_field(out, 'i', std::to_string(count));
  out += fields;
  return {};
}

struct ChainLink {
  std::int64_t id = 0;
  std::int64_t rang = 0;
  std::string numero;
  std::string date;
  std::string hash;
};

std::string text_of(sqlite3_stmt* stmt, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))) : "";
}

Result<void> find_unbalanced(sqlite3* db, JournalCheck& check) {
  auto statement = store::cached_statement(
      db,
      "SELECT e.piece, sum(e.debit), sum(e.credit), "
      "  EXISTS (SELECT 1 FROM pieces p WHERE p.cle = e.piece AND p.etat = 'validee') "
      "FROM ecritures e GROUP BY e.piece "
      "HAVING round(sum(e.debit) - sum(e.credit), 6) <> 0 ORDER BY e.piece");
  if (!statement) return make_error(statement.error());
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(row.error());
    if (!*row) return {};
    sqlite3_stmt* s = statement->get();
    check.pieces_desequilibrees.push_back(UnbalancedPiece{text_of(s, 0), sqlite3_column_double(s, 1),
                                                          sqlite3_column_double(s, 2), sqlite3_column_int(s, 3) != 0});
  }
}

}  // namespace

Result<std::string> piece_content(sqlite3* db, std::int64_t id, std::optional<std::string_view> numero,
                                  std::optional<std::string_view> valide_le) {
  // An unbound parameter is NULL: the stored numero and time are read then.
  auto header = store::cached_statement(
      db,
      "SELECT coalesce(?2, numero), date, journal, libelle, reference, coalesce(?3, valide_le), contrepasse, cle "
      "FROM pieces WHERE id = ?1");
  if (!header) return make_error(header.error());
  Result<void> bound = header->bind_int64(1, id);
  if (bound && numero) bound = header->bind_text(2, *numero);
  if (bound && valide_le) bound = header->bind_text(3, *valide_le);
  if (!bound) return make_error(bound.error());
  auto row = header->step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  std::string content = "tamarel-piece-1\n";
  for (int i = 0; i < 7; ++i) append_column(content, header->get(), i);
  if (auto lines = append_lines(db, content, text_of(header->get(), 7)); !lines) return make_error(lines.error());
  return content;
}

std::string chain_hash(const std::string& previous, const std::string& content) {
  static const int ready = sodium_init();  // once; hashing works either way
  (void)ready;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(previous.data()), previous.size());
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(content.data()), content.size());
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool JournalCheck::ok() const {
  if (premiere_alteration) return false;
  for (const auto& piece : pieces_desequilibrees) {
    if (piece.validee) return false;
  }
  return true;
}

Result<JournalCheck> verify_journal(sqlite3* db) {
  JournalCheck check;
  // Every voucher that is or claims to be validated, in chain order; one
  // whose state was reset by hand drops out and leaves a gap in the ranks.
  auto links = store::cached_statement(
      db,
      "SELECT id, rang, coalesce(numero, cle), date, coalesce(hash, '') FROM pieces "
      "WHERE rang IS NOT NULL OR etat <> 'brouillard' OR numero IS NOT NULL ORDER BY rang IS NULL, rang, id");
  if (!links) return make_error(links.error());
  std::string previous = kChainStart;
  std::int64_t expected_rang = 1;
  while (true) {
    auto row = links->step();
    if (!row) return make_error(row.error());
    if (!*row) break;
    sqlite3_stmt* s = links->get();
    const bool ranked = sqlite3_column_type(s, 1) != SQLITE_NULL;
    ChainLink link{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), text_of(s, 2), text_of(s, 3),
                   text_of(s, 4)};
    ++check.pieces_verifiees;
    std::string motif;
    if (!ranked) {
      motif = "la pièce se dit validée mais n'a pas de place dans la chaîne";
    } else if (link.rang != expected_rang) {
      motif = "la pièce validée de rang " + std::to_string(expected_rang) + " manque";
    } else {
      auto content = piece_content(db, link.id);
      if (!content) return make_error(content.error());
      if (chain_hash(previous, *content) != link.hash) {
        motif = "son contenu (en-tête ou lignes) ne correspond plus à son empreinte";
      }
    }
    if (!motif.empty() && !check.premiere_alteration) {
      check.premiere_alteration = Alteration{link.id, link.numero, link.date, motif};
    }
    previous = link.hash;
    expected_rang = link.rang + 1;
  }
  if (auto unbalanced = find_unbalanced(db, check); !unbalanced) return make_error(unbalanced.error());
  return check;
}

}  // namespace ledger
