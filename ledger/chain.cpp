/*
 * Builds the canonical text of a voucher from its stored header and lines, hashes it with SHA-256
 * after the previous voucher's hash, and walks the chain again to report the first link that no
 * longer matches. piece_content feeds chain_hash both when a voucher is sealed and in
 * verify_journal. verify_journal reads the links in rank order and compares each recomputed hash
 * with the stored one. It then gathers unbalanced pieces, fold differences, numbering gaps and the
 * anchor check into one JournalCheck, and moves the anchor forward only when that result is ok.
 */
#include "ledger/chain.h"

#include <sodium.h>

#include <cmath>
#include <cstdio>

#include "core/money.h"
#include "ledger/engine_sql.h"
#include "store/query.h"

namespace ledger {

namespace {

// Each field carries its byte count, so no byte inside a value can pass for a separator: the text
// "abc" becomes "t3:abc\n", and a null becomes "n0:\n".
void append_field(std::string& out, char kind, std::string_view bytes) {
  out += kind;
  out += std::to_string(bytes.size());
  out += ':';
  out.append(bytes);
  out += '\n';
}

// One column of the current row, written as a field of the content.
void append_column(std::string& out, const store::Rows& rows, int index) {
  switch (rows.kind(index)) {
    case store::Kind::null: append_field(out, 'n', ""); return;
    case store::Kind::integer: append_field(out, 'i', std::to_string(rows.int64(index))); return;
    case store::Kind::real: {
      const double value = rows.real(index);
      // An amount that core::Fcfa::from_double accepts is written as its whole francs, so 1500.0
      // gives "r4:1500". Any other double falls back to 17 significant digits, enough to read back
      // the same double.
      if (auto whole = core::Fcfa::from_double(value)) {
        append_field(out, 'r', std::to_string(whole->francs()));
      } else {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        append_field(out, 'r', text);
      }
      return;
    }
    case store::Kind::text: append_field(out, 't', rows.text(index)); return;
    case store::Kind::blob: {
      const std::string_view bytes = rows.text(index);
      // sodium_bin2hex needs room for a closing NUL, hence size() + 1. An empty blob skips the
      // call and is written "b0:\n".
      std::string hex(bytes.size() * 2, '0');
      if (!bytes.empty()) {
        sodium_bin2hex(hex.data(), hex.size() + 1, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      }
      append_field(out, 'b', hex);
    }
  }
}

// Appends the line count, then each line of the piece text `cle`.
Result<void> append_lines(store::Session& db, std::string& out, std::string_view cle) {
  // The lines are buffered because the content puts their count before them, and the count is only
  // known after the last row.
  std::string fields;
  std::int64_t count = 0;
  auto read = store::for_each_row(
      db, "SELECT date, compte, libelle, debit, credit FROM ecritures WHERE piece = ?1 ORDER BY id", {cle},
      [&](store::Query& line) -> Result<void> {
        ++count;
        // The five columns follow the SELECT order. The lines' own piece text is left out, so the
        // renumbering at validation does not change the hash.
        for (int i = 0; i < 5; ++i) append_column(fields, line.rows(), i);
        return {};
      });
  if (!read) return read;
  append_field(out, 't', "lignes");
  append_field(out, 'i', std::to_string(count));
  out += fields;
  return {};
}

struct ChainLink {
  std::int64_t id = 0;
  std::optional<std::int64_t> rang;  // none: reset to a draft by hand
  std::string numero;
  std::string date;
  std::string hash;
};

// Every voucher that is or claims to be validated, in chain order; one
// whose state was reset by hand drops out and leaves a gap in the ranks.
Result<std::vector<ChainLink>> chain_links(store::Session& db) {
  std::vector<ChainLink> links;
  // The WHERE clause keeps any voucher with a trace of validation (a rank, a non-draft state or a
  // number), so a half-reset one still shows. The ORDER BY puts ranked links first, by rank, and
  // rankless ones last, by id.
  auto read = store::for_each_row(
      db,
      "SELECT id, rang, coalesce(numero, cle), date, coalesce(hash, '') FROM pieces "
      "WHERE rang IS NOT NULL OR etat <> 'brouillard' OR numero IS NOT NULL ORDER BY rang IS NULL, rang, id",
      {}, [&](store::Query& row) -> Result<void> {
        links.push_back(ChainLink{row.integer(0), row.optional_integer(1), row.text(2), row.text(3), row.text(4)});
        return {};
      });
  if (!read) return read.failure();
  return links;
}

Result<void> find_unbalanced(store::Session& db, JournalCheck& check) {
  return store::for_each_row(db, engine_sql(db).unbalanced, {}, [&](store::Query& row) -> Result<void> {
    // The columns come from engine_sql(db).unbalanced, which can differ per engine; column 3 is
    // read as a nonzero flag for a validated piece.
    check.pieces_desequilibrees.push_back(UnbalancedPiece{row.text(0), row.real(1), row.real(2), row.integer(3) != 0});
    return {};
  });
}

}  // namespace

namespace {

// Why `link` breaks the chain after `previous` where rank `expected_rang`
// is due, or "".
Result<std::string> link_motif(store::Session& db, const ChainLink& link, const std::string& previous,
                               std::int64_t expected_rang) {
  if (!link.rang) return std::string("la pièce se dit validée mais n'a pas de place dans la chaîne");
  // After rank 3, a link ranked 5 is reported as "rang 4 manque".
  if (*link.rang != expected_rang) return "la pièce validée de rang " + std::to_string(expected_rang) + " manque";
  auto content = piece_content(db, link.id);
  if (!content) return content.failure();
  if (chain_hash(previous, *content) != link.hash) {
    return std::string("son contenu (en-tête ou lignes) ne correspond plus à son empreinte");
  }
  return std::string();
}

}  // namespace

Result<std::string> piece_content(store::Session& db, std::int64_t id, std::optional<std::string_view> numero,
                                  std::optional<std::string_view> valide_le) {
  // A NULL parameter reads the stored numero and time.
  store::Query header(db,
                      "SELECT coalesce(?2, numero), date, journal, libelle, reference, coalesce(?3, valide_le), "
                      "contrepasse, cle FROM pieces WHERE id = ?1");
  // Binding is positional: id, numero and valide_le must fill ?1, ?2 and ?3 in this order. A NULL
  // bound to ?2 or ?3 falls back to the stored column through coalesce.
  header.bind(id);
  if (numero) header.bind(*numero); else header.bind(nullptr);
  if (valide_le) header.bind(*valide_le); else header.bind(nullptr);
  auto row = header.next();
  if (!row) return row.failure();
  if (!*row) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
  std::string content = "tamarel-piece-1\n";
  // Seven header columns are written; column 7, the piece text cle, only selects the lines.
  for (int i = 0; i < 7; ++i) append_column(content, header.rows(), i);
  if (auto lines = append_lines(db, content, header.text(7)); !lines) return lines.failure();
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
  // sizeof hex includes the NUL, so the result is exactly 64 lowercase hex characters.
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool JournalCheck::ok() const {
  if (premiere_alteration || fin_de_chaine || !soldes_jour_ecarts.empty() || !numerotation_ecarts.empty()) return false;
  // Only validated pieces fail the check; an unbalanced draft is listed but tolerated.
  for (const auto& piece : pieces_desequilibrees) {
    if (piece.validee) return false;
  }
  return true;
}

Result<JournalCheck> verify_journal(store::Session& db) {
  JournalCheck check;
  auto links = chain_links(db);
  if (!links) return links.failure();
  std::string previous = kChainStart;
  std::int64_t expected_rang = 1;
  for (const ChainLink& link : *links) {
    ++check.pieces_verifiees;
    auto motif = link_motif(db, link, previous, expected_rang);
    if (!motif) return motif.failure();
    // Only the first alteration is kept, but the walk goes on so pieces_verifiees counts every
    // link.
    if (!motif->empty() && !check.premiere_alteration) {
      check.premiere_alteration = Alteration{link.id, link.numero, link.date, *motif};
    }
    // The next link is checked against this link's stored hash, not a recomputed one, so one
    // altered voucher is reported alone rather than taking every later voucher with it.
    previous = link.hash;
    // Rankless links sort last, so the reset to an expected rank of 1 only meets other rankless
    // links.
    expected_rang = link.rang.value_or(0) + 1;
  }
  if (auto unbalanced = find_unbalanced(db, check); !unbalanced) return unbalanced.failure();
  auto fold = fold_differences(db);
  if (!fold) return fold.failure();
  check.soldes_jour_ecarts = std::move(*fold);
  auto numbers = numbering_gaps(db);
  if (!numbers) return numbers.failure();
  check.numerotation_ecarts = std::move(*numbers);
  auto end = check_chain_end(db);
  if (!end) return end.failure();
  check.fin_de_chaine = end->mismatch;
  // Only a journal found whole moves the anchor on; a failed write leaves
  // it behind, which the next check accepts as well.
  if (end->anchor_to_write && check.ok()) (void)write_anchor(*end->anchor_file, end->end);
  return check;
}

}  // namespace ledger
