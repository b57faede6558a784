// The journal's page as asked for: the filters read from the page's JSON,
// then the page computed from them (open bounds, the cursor taken apart,
// the size clamped), without a database.
#include <gtest/gtest.h>

#include "ledger/listing.h"

namespace {

// A cursor reads as a valid day, then '~', then an id of 1 or more; an impossible date, id 0,
// letters after the id, an unpadded month or day, or no separator are all refused.
TEST(PageQuery, TheCursorIsTakenApartOrRefused) {
  const std::string refusal = " » n'est pas valide : reprenez depuis la première page.";
  struct Case {
    const char* apres;
    std::string date;  // "" when refused
    std::int64_t id;
  };
  const Case cases[] = {
      {"2025-02-03~17", "2025-02-03", 17},
      {"2025-02-30~17", "", 0},  // not a day
      {"2025-02-03~0", "", 0},   // not an id
      {"2025-02-03~x", "", 0},
      {"2025-02-03~17x", "", 0},
      {"2025-2-3~17", "", 0},
      {"17", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apres);
    ledger::PageFilters filters;
    filters.apres = c.apres;
    auto query = ledger::page_query(filters);
    if (c.date.empty()) {
      ASSERT_FALSE(query.ok());
      // Every refusal echoes the cursor in the same sentence and sends the user back to the first
      // page.
      EXPECT_EQ(query.error(), "Le repère de page « " + std::string(c.apres) + refusal);
    } else {
      ASSERT_TRUE(query.ok()) << query.error();
      EXPECT_EQ(query->apres_date, c.date);
      EXPECT_EQ(query->apres_id, c.id);
    }
  }
}

// An empty filter set gives open bounds as sentinel date strings, the default page size and no
// cursor.
TEST(PageQuery, BoundsOpenAndTheSizeIsClamped) {
  auto open = ledger::page_query({});
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(open->du, "0000-00-00");
  EXPECT_EQ(open->au, "9999-99-99");
  EXPECT_EQ(open->limite, ledger::kDefaultPageSize);
  EXPECT_FALSE(open->apres_date.has_value());
  // Page sizes below 1, such as 0 or -5, become 1; 37 is kept; 1000 is cut to kMaxPageSize.
  const std::pair<int, int> sizes[] = {{0, 1}, {-5, 1}, {37, 37}, {1000, ledger::kMaxPageSize}};
  for (const auto& [asked, given] : sizes) {
    ledger::PageFilters filters;
    filters.limite = asked;
    EXPECT_EQ(ledger::page_query(filters)->limite, given) << asked;
  }
  // A start after the end is refused rather than giving an empty page.
  ledger::PageFilters inverted;
  inverted.du = "2025-03-01";
  inverted.au = "2025-02-01";
  EXPECT_EQ(ledger::page_query(inverted).error(),
            "La période est inversée : « du » est après « au ».");
}

// An empty string for au and null for etat both count as absent, while the other filters are kept
// as given.
TEST(PageQuery, TheFiltersAreReadEachWithItsRefusal) {
  auto read = ledger::read_page_filters(
      {{"du", "0001-01-01"}, {"au", ""}, {"journal", "AC"}, {"compte", "401"}, {"etat", nullptr}, {"limite", 3}});
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->du, "0001-01-01");
  EXPECT_FALSE(read->au.has_value());  // "" is absent
  EXPECT_EQ(read->journal, "AC");
  EXPECT_EQ(read->compte, "401");
  EXPECT_FALSE(read->etat.has_value());
  EXPECT_EQ(read->limite, 3);
  // Each refusal has a single bad field, and each field has its own sentence: a non-object, an
  // impossible or non-text date, a non-text journal, an account with other than digits, an unknown
  // state, a size given as text.
  const std::pair<Json, std::string> refusals[] = {
      {Json::array(), "Les filtres du journal doivent être un objet."},
      {{{"du", "2025-13-01"}}, "La date de début (du) doit être une date valide (AAAA-MM-JJ)."},
      {{{"au", 20250101}}, "La date de fin (au) doit être une date valide (AAAA-MM-JJ)."},
      {{{"journal", 7}}, "Le filtre journal doit être un texte."},
      {{{"compte", "40'1"}}, "Le filtre de compte doit être un numéro de compte (des chiffres)."},
      {{{"etat", "finale"}}, "L'état d'une pièce est « brouillard » ou « validee »."},
      {{{"limite", "3"}}, "La taille de page doit être un nombre entier."},
  };
  for (const auto& [args, sentence] : refusals) EXPECT_EQ(ledger::read_page_filters(args).error(), sentence) << args;
}

}  // namespace
