/*
 * Reads, validates, stores and formats the company identity, which lives in the single entreprise
 * row with id 1. save_identity loads that row first so read_identity can keep the stored logo when
 * the request has no logo key. It then checks the fields through optional_text,
 * read_first_exercice and read_logo before one INSERT … ON CONFLICT writes every column.
 * load_identity maps the row back, leaving premier_exercice and logo empty where their columns are
 * NULL. identity_json turns the struct into the page's object, and letterhead_lines builds the
 * printed lines from it.
 */
#include "parties/identity.h"

#include "parties/party_fields.h"
#include "store/query.h"

namespace parties {

namespace {

// Empty parts are skipped, so no separator is ever doubled: {"SARL", "", "RCCM X"} gives "SARL —
// RCCM X", and all empty parts give "".
std::string joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!line.empty()) line += " — ";
    line += part;
  }
  return line;
}

// A missing, null or empty-string field means no year. An integer is taken as it is, and a string
// only when it is exactly four digits: "2026" gives 2026, while "26" or "20a6" leave year empty
// and are refused.
Result<std::optional<std::int64_t>> read_first_exercice(const Json& value) {
  if (!value.contains("premier_exercice") || value["premier_exercice"].is_null()) return std::optional<std::int64_t>();
  const Json& field = value["premier_exercice"];
  std::optional<std::int64_t> year;
  if (field.is_number_integer()) year = field.get<std::int64_t>();
  if (field.is_string() && field.get<std::string>().empty()) return std::optional<std::int64_t>();
  if (field.is_string() && field.get<std::string>().find_first_not_of("0123456789") == std::string::npos &&
      field.get<std::string>().size() == 4) {
    year = std::stoll(field.get<std::string>());
  }
  // This test also refuses every JSON type not handled above, such as a float or a boolean,
  // because year stays empty for them; 1850 or 3000 are refused by the range.
  if (!year || *year < 1900 || *year > 2999) {
    return make_error("Le premier exercice est une année, par exemple 2026.");
  }
  return year;
}

// `stored_logo` is the logo now in the row. It survives only when `value` has no "logo" key.
Result<Identity> read_identity(const Json& value, std::optional<Logo> stored_logo) {
  if (!value.is_object()) return make_error("L'identité attendue est un objet de champs.");
  Identity identity;
  const std::pair<const char*, std::string*> texts[] = {
      {"raison_sociale", &identity.raison_sociale}, {"forme_juridique", &identity.forme_juridique},
      {"ninea", &identity.ninea},                   {"rccm", &identity.rccm},
      {"adresse", &identity.adresse},               {"telephone", &identity.telephone},
      {"regime_tva", &identity.regime_tva}};
  // Each text field is trimmed by optional_text, a missing or null key gives an empty string, and
  // a non-string value is refused with the field's name.
  for (const auto& [key, into] : texts) {
    auto text = optional_text(value, key, std::string("Le champ ") + key);
    if (!text) return text.failure();
    *into = *text;
  }
  // This runs after trimming, so a raison sociale made only of blanks counts as empty.
  if (identity.raison_sociale.empty()) return make_error("La raison sociale de l'entreprise est obligatoire.");
  auto year = read_first_exercice(value);
  if (!year) return year.failure();
  identity.premier_exercice = *year;
  identity.logo = std::move(stored_logo);
  // A present key always replaces the stored logo: null removes it, a string must pass read_logo,
  // and any other type is refused.
  if (value.contains("logo")) {
    identity.logo.reset();
    if (value["logo"].is_string()) {
      auto logo = read_logo(value["logo"].get<std::string>());
      if (!logo) return logo.failure();
      identity.logo = *logo;
    } else if (!value["logo"].is_null()) {
      return make_error("Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG.");
    }
  }
  return identity;
}

}  // namespace

// query_one answers no identity while row 1 does not exist, which is how "never set" is told
// apart.
Result<std::optional<Identity>> load_identity(store::Session& db) {
  return store::query_one<Identity>(
      db,
      "SELECT raison_sociale, forme_juridique, ninea, rccm, adresse, telephone, regime_tva, premier_exercice,"
      " logo_type, logo FROM entreprise WHERE id = 1",
      {}, [](store::Query& row) {
        // The two nullopt are premier_exercice and logo. They are filled below only from non-NULL
        // columns, and the logo's text is read only when logo_type is not NULL.
        Identity identity{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5),
                          row.text(6), std::nullopt, std::nullopt};
        if (!row.is_null(7)) identity.premier_exercice = row.integer(7);
        if (!row.is_null(8)) identity.logo = Logo{row.text(8), row.text(9)};
        return identity;
      });
}

Json identity_json(const Identity& identity) {
  return Json{{"raison_sociale", identity.raison_sociale},
              {"forme_juridique", identity.forme_juridique},
              {"ninea", identity.ninea},
              {"rccm", identity.rccm},
              {"adresse", identity.adresse},
              {"telephone", identity.telephone},
              {"regime_tva", identity.regime_tva},
              {"premier_exercice", identity.premier_exercice ? Json(*identity.premier_exercice) : Json(nullptr)},
              {"logo", identity.logo ? Json(logo_data_url(*identity.logo)) : Json(nullptr)}};
}

// A failed load aborts the save. A missing row simply gives no logo to keep.
Result<Json> save_identity(store::Session& db, const Json& value) {
  auto stored = load_identity(db);
  if (!stored) return stored.failure();
  auto identity = read_identity(value, *stored ? (*stored)->logo : std::nullopt);
  if (!identity) return identity.failure();
  // The id is always 1, so the first save and every later one are the same statement and the table
  // holds at most one identity.
  store::Query upsert(db,
                      "INSERT INTO entreprise (id, raison_sociale, forme_juridique, ninea, rccm, adresse, telephone,"
                      " regime_tva, premier_exercice, logo_type, logo) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
                      " ON CONFLICT (id) DO UPDATE SET raison_sociale = excluded.raison_sociale,"
                      " forme_juridique = excluded.forme_juridique, ninea = excluded.ninea, rccm = excluded.rccm,"
                      " adresse = excluded.adresse, telephone = excluded.telephone, regime_tva = excluded.regime_tva,"
                      " premier_exercice = excluded.premier_exercice, logo_type = excluded.logo_type,"
                      " logo = excluded.logo");
  const Identity& i = *identity;
  // The binds follow placeholders ?1 to ?8 in order, so they must change together with the column
  // list above.
  upsert.bind(i.raison_sociale).bind(i.forme_juridique).bind(i.ninea).bind(i.rccm).bind(i.adresse)
      .bind(i.telephone).bind(i.regime_tva).bind(i.premier_exercice);
  // Without a logo, ?9 and ?10 are both NULL, which load_identity reads back as no logo.
  if (i.logo) {
    upsert.bind(i.logo->type).bind(i.logo->base64);
  } else {
    upsert.bind(nullptr).bind(nullptr);
  }
  if (auto done = upsert.run(); !done) return done.failure();
  // Answers the validated struct just written instead of reading the row again.
  return identity_json(i);
}

// At most two lines come out, legal then contact, and each is dropped when all its parts are
// empty. NINEA, RCCM and Tél. prefixes appear only with a value: an identity with only adresse
// "Dakar" gives the single line "Dakar".
std::vector<std::string> letterhead_lines(const Identity& identity) {
  std::vector<std::string> lines;
  const std::string legal = joined({identity.forme_juridique, identity.ninea.empty() ? "" : "NINEA " + identity.ninea,
                                    identity.rccm.empty() ? "" : "RCCM " + identity.rccm});
  const std::string contact = joined({identity.adresse, identity.telephone.empty() ? "" : "Tél. " + identity.telephone});
  for (const std::string& line : {legal, contact}) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace parties
