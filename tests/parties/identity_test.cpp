// The company's identity kept in the books (one row) on both engines: set,
// read back, changed; its logo checked by its bytes and its size; and the
// lines printed under its name.
#include <gtest/gtest.h>

#include <sodium.h>

#include <string>
#include <vector>

#include "parties/identity.h"
#include "tests/parties/party_fixture.h"

namespace parties_test {
namespace {

// Encodes with the standard alphabet and padding, as the logos are expected to be stored.
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // sodium_base64_encoded_len counts the terminating NUL, so the last character is dropped before
  // the text is compared.
  out.resize(out.size() - 1);
  return out;
}

// Both images are a few leading signature bytes and filler. The stored prefix, image/png or
// image/jpeg, is expected to follow from those bytes alone.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of the image";
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "rest";

class Identity : public PartyEngineTest {
 protected:
  void SetUp() override { open(GetParam()); }
  Json save(Json identite) { return pok("set_identite_entreprise", {{"identite", identite}}); }
};

TEST_P(Identity, IsAbsentUntilSetThenReadBackAndChanged) {
  // Before any save the identity reads as null, not as an object with empty fields.
  EXPECT_EQ(pok("get_identite_entreprise", Json::object()), Json(nullptr));
  const Json first = save({{"raison_sociale", "Quincaillerie Ndiaye"}, {"forme_juridique", "SARL"},
                           {"ninea", "0012345 2G3"}, {"rccm", "SN-DKR-2020-B-123"}, {"adresse", "Rue 10, Dakar"},
                           {"telephone", "33 800 00 00"}, {"regime_tva", "Réel normal"}, {"premier_exercice", 2026},
                           {"logo", "data:image/png;base64," + base64(kPng)}});
  // What the save answers is exactly what a later read returns.
  EXPECT_EQ(pok("get_identite_entreprise", Json::object()), first);
  EXPECT_EQ(first["premier_exercice"], 2026);
  EXPECT_EQ(first["logo"], "data:image/png;base64," + base64(kPng));
  // Without `logo` the stored one stays; null removes it.
  const Json second = save({{"raison_sociale", "Quincaillerie Ndiaye SA"}, {"premier_exercice", "2027"}});
  EXPECT_EQ(second["logo"], first["logo"]);
  EXPECT_EQ(second["premier_exercice"], 2027);
  EXPECT_EQ(second["ninea"], "");
  EXPECT_EQ(save({{"raison_sociale", "Q"}, {"logo", nullptr}})["logo"], nullptr);
  // A bare base64 text with no data: prefix is stored with the prefix its bytes call for.
  EXPECT_EQ(save({{"raison_sociale", "Q"}, {"logo", base64(kJpeg)}})["logo"], "data:image/jpeg;base64," + base64(kJpeg));
  // Several saves still leave a single row in entreprise.
  EXPECT_EQ(count("entreprise"), "1");
}

TEST_P(Identity, RefusalsAreFrenchAndKeepTheStoredIdentity) {
  const Json stored = save({{"raison_sociale", "Quincaillerie Ndiaye"}, {"logo", base64(kPng)}});
  // Signature plus kMaxLogoBytes of filler, eight bytes over the limit. The message reports its
  // size rounded up in Kio next to the 256 Kio allowed.
  const std::string too_large = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(parties::kMaxLogoBytes, 'x');
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"raison_sociale", " "}}, "La raison sociale de l'entreprise est obligatoire."},
      {{{"raison_sociale", "Q"}, {"premier_exercice", "20x6"}}, "Le premier exercice est une année, par exemple 2026."},
      {{{"raison_sociale", "Q"}, {"premier_exercice", 26}}, "Le premier exercice est une année, par exemple 2026."},
      {{{"raison_sociale", "Q"}, {"logo", base64("GIF89a....")}}, "Le logo doit être une image PNG ou JPEG."},
      {{{"raison_sociale", "Q"}, {"logo", "data:image/png;base64,@@@"}},
       "Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG."},
      {{{"raison_sociale", "Q"}, {"logo", base64(too_large)}},
       "Le logo est trop lourd (257 Kio) : choisissez une image de 256 Kio au plus."},
  };
  // After each refusal the identity read back must still equal the one saved first, logo included.
  for (const auto& [identite, error] : cases) {
    EXPECT_EQ(prefused("set_identite_entreprise", {{"identite", identite}}), error) << identite.dump();
    EXPECT_EQ(pok("get_identite_entreprise", Json::object()), stored) << identite.dump();
  }
}

// Blanks between base64 characters are allowed, but they count against the
// limit and are not kept: a small image padded to megabytes is refused
// before it is decoded, and a wrapped one is stored as its clean encoding.
TEST_P(Identity, TheLogoTextIsBoundedAndStoredClean) {
  std::string wrapped = base64(kPng);
  // Each insert shifts the rest of the text by one, so stepping by 17 puts a newline after every
  // 16 encoded characters.
  for (std::size_t at = 16; at < wrapped.size(); at += 17) wrapped.insert(at, "\n");
  // The wrapped text is stored as the unwrapped encoding, so the blanks are not kept.
  EXPECT_EQ(save({{"raison_sociale", "Q"}, {"logo", wrapped}})["logo"], "data:image/png;base64," + base64(kPng));
  // The newlines alone are four times the byte limit, so the text is refused on its length before
  // any decoding.
  const std::string padded = base64(kPng) + std::string(4 * parties::kMaxLogoBytes, '\n');
  const std::string refusal = prefused("set_identite_entreprise", {{"identite", {{"raison_sociale", "Q"}, {"logo", padded}}}});
  // rfind at position 0 only checks the prefix, since the size quoted depends on the padding.
  EXPECT_EQ(refusal.rfind("Le logo est trop lourd (", 0), 0u) << refusal;
}

PARTIES_ON_BOTH_ENGINES(Identity);

// Legal form, NINEA and RCCM share the first line, and address and telephone the second. Empty
// parts are skipped, a line with none is dropped, and the raison sociale is never printed.
TEST(Letterhead, ListsTheFilledPartsOnTwoLines) {
  // The empty text and the 2026 given here show in neither line.
  parties::Identity full{"Q", "SARL", "0012345", "SN-DKR-1", "Rue 10, Dakar", "33 800 00 00", "", 2026, std::nullopt};
  EXPECT_EQ(parties::letterhead_lines(full),
            (std::vector<std::string>{"SARL — NINEA 0012345 — RCCM SN-DKR-1", "Rue 10, Dakar — Tél. 33 800 00 00"}));
  parties::Identity sparse{"Q", "", "", "RC-9", "", "", "", std::nullopt, std::nullopt};
  EXPECT_EQ(parties::letterhead_lines(sparse), (std::vector<std::string>{"RCCM RC-9"}));
  EXPECT_TRUE(parties::letterhead_lines(parties::Identity{"Q"}).empty());
}

}  // namespace
}  // namespace parties_test
