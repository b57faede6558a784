// The records' JSON form: what the bridge accepts as an add argument, the
// reason it gives for a refusal, and what the list commands answer with.
#include "store/records.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A valid article with one field replaced by `value` (raw JSON text), or
// with `field` removed when `value` is empty.
std::string article_with(const std::string& field, const std::string& value) {
  // Starts from a valid article whose prix_unitaire is the integer 1500, so the "whole price
  // becomes float" case shows reading turning it into the 1500.0 of kBase.
  Json json = Json::parse(
      R"({"id":null,"code":"A-1","nom":"Vis","quantite":2,"seuil_min":1,"prix_unitaire":1500,"categorie":"Quincaillerie"})");
  // An empty value removes the key, so article_with("id", "") gives an object with no id. Any
  // other value is parsed as JSON: "\"7\"" sets the string "7", while "7" would set an integer.
  if (value.empty()) json.erase(field);
  else json[field] = Json::parse(value);
  // dump writes compact text starting with "{", which the "key case matters" case relies on when
  // it inserts a key at index 1.
  return json.dump();
}

// One row of the table below: the JSON argument, and either the record expected back or the exact
// refusal text.
struct ReadCase {
  const char* name;
  std::string input;
  const char* written;  // the record written back, or nullptr when refused
  const char* error;    // the reason when refused
};

// Each case parses its input, reads it as an Article, then compares either to_json's text with the
// expected record or the error with the expected reason.
TEST(RecordJson, ReadsArticleArgumentsOrGivesTheReason) {
  // The written form keeps the record's field order whatever the input order was: id as null, and
  // the price with a decimal point even when given as 1500 or 1.5e3.
  const char* kBase =
      R"({"id":null,"code":"A-1","nom":"Vis","quantite":2,"seuil_min":1,"prix_unitaire":1500.0,"categorie":"Quincaillerie"})";
  // Accepted shapes are an object with keys in any order and unknown keys ignored, or a
  // seven-element array in field order. Integers must be whole JSON integers within i32, so 2.0
  // and 1e3 are refused as floating point.
  const ReadCase cases[] = {
      {"whole price becomes float", article_with("prix_unitaire", "1500"), kBase, nullptr},
      {"price with exponent", article_with("prix_unitaire", "1.5e3"), kBase, nullptr},
      {"no id", article_with("id", ""), kBase, nullptr},
      {"id given is kept on the record", article_with("id", "77"),
       R"({"id":77,"code":"A-1","nom":"Vis","quantite":2,"seuil_min":1,"prix_unitaire":1500.0,"categorie":"Quincaillerie"})",
       nullptr},
      {"extra key ignored", article_with("couleur", "\"rouge\""), kBase, nullptr},
      {"keys in another order",
       R"({"categorie":"Quincaillerie","prix_unitaire":1500,"seuil_min":1,"quantite":2,"nom":"Vis","code":"A-1"})", kBase,
       nullptr},
      {"array form", R"([null,"A-1","Vis",2,1,1500,"Quincaillerie"])", kBase, nullptr},
      {"int32 limits", article_with("quantite", "-2147483648"),
       R"({"id":null,"code":"A-1","nom":"Vis","quantite":-2147483648,"seuil_min":1,"prix_unitaire":1500.0,"categorie":"Quincaillerie"})",
       nullptr},
      {"fraction", article_with("quantite", "2.5"), nullptr, "invalid type: floating point `2.5`, expected i32"},
      {"whole fraction", article_with("quantite", "2.0"), nullptr, "invalid type: floating point `2.0`, expected i32"},
      {"exponent", article_with("quantite", "1e3"), nullptr, "invalid type: floating point `1000.0`, expected i32"},
      {"above i32", article_with("seuil_min", "3000000000"), nullptr,
       "invalid value: integer `3000000000`, expected i32"},
      {"just above i32", article_with("quantite", "2147483648"), nullptr,
       "invalid value: integer `2147483648`, expected i32"},
      {"below i32", article_with("quantite", "-2147483649"), nullptr,
       "invalid value: integer `-2147483649`, expected i32"},
      {"number as text field", article_with("code", "5"), nullptr, "invalid type: integer `5`, expected a string"},
      {"boolean as text field", article_with("nom", "true"), nullptr,
       "invalid type: boolean `true`, expected a string"},
      {"null text field", article_with("nom", "null"), nullptr, "invalid type: null, expected a string"},
      {"text as number", article_with("prix_unitaire", "\"1500\""), nullptr,
       "invalid type: string \"1500\", expected f64"},
      {"id with fraction", article_with("id", "1.5"), nullptr, "invalid type: floating point `1.5`, expected i32"},
      {"id as text", article_with("id", "\"7\""), nullptr, "invalid type: string \"7\", expected i32"},
      {"missing field", article_with("code", ""), nullptr, "missing field `code`"},
      {"key case matters", article_with("code", "").insert(1, R"("Code":"A-1",)"), nullptr, "missing field `code`"},
      {"short array", R"([null,"A-1","Vis"])", nullptr, "invalid length 3, expected struct Article with 7 elements"},
      {"long array", R"([null,"A-1","Vis",2,1,1500,"Q",0])", nullptr,
       "invalid length 8, expected struct Article with 7 elements"},
      {"array checks types", R"([null,"A-1","Vis",2.5,1,1500,"Q"])", nullptr,
       "invalid type: floating point `2.5`, expected i32"},
      {"not a record", R"("A-1")", nullptr, "invalid type: string \"A-1\", expected struct Article"},
  };
  // Every case is checked against the same kBase-based article, so a failure message names the
  // case to tell them apart.
  for (const auto& c : cases) {
    const auto article = store::article_from_json(Json::parse(c.input));
    if (c.written != nullptr) {
      // An unexpected refusal stops the whole test here, so the cases after it are not checked.
      ASSERT_TRUE(article.ok()) << c.name << ": " << article.error();
      EXPECT_EQ(store::to_json(*article).dump(), c.written) << c.name;
    } else {
      ASSERT_FALSE(article.ok()) << c.name;
      EXPECT_EQ(article.error(), c.error) << c.name;
    }
  }
}

// The array form is positional in each record's own order: six elements for an achat, with id
// first.
TEST(RecordJson, ReadsAchatAndEcritureInTheirOwnFieldOrder) {
  const auto achat = store::achat_from_json(Json::parse(R"([3,"2024-01-15","SOCOCE","BC-001",250000,"Payé"])"));
  ASSERT_TRUE(achat.ok()) << achat.error();
  EXPECT_EQ(store::to_json(*achat).dump(),
            R"({"id":3,"date":"2024-01-15","fournisseur":"SOCOCE","reference":"BC-001","montant":250000.0,"statut":"Payé"})");

  // The keys arrive in reverse order, and the write puts them back in the ecriture's field order,
  // turning credit 0 into 0.0.
  const auto ecriture = store::ecriture_from_json(Json::parse(
      R"({"piece":"F-12","credit":0,"debit":125.5,"libelle":"Achat","compte":"601","date":"2024-01-15","id":null})"));
  ASSERT_TRUE(ecriture.ok()) << ecriture.error();
  EXPECT_EQ(store::to_json(*ecriture).dump(),
            R"({"id":null,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"})");

  // Both id and reference are absent, yet only reference is named, because id may be left out.
  EXPECT_EQ(store::achat_from_json(Json::parse(R"({"date":"d","fournisseur":"f","montant":1,"statut":"s"})")).error(),
            "missing field `reference`");
  EXPECT_EQ(store::achat_from_json(Json::parse("[null]")).error(),
            "invalid length 1, expected struct Achat with 6 elements");
  // An empty object is refused naming date, the first field after the optional id.
  EXPECT_EQ(store::ecriture_from_json(Json::parse("{}")).error(), "missing field `date`");
}

// A default ecriture with a non-finite debit and credit: to_json writes both as null, and the
// empty text fields come out as "".
TEST(RecordJson, WritesNonFiniteFloatsAsNull) {
  store::Ecriture ecriture;
  ecriture.id = 1;
  ecriture.debit = std::numeric_limits<double>::infinity();
  ecriture.credit = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(store::to_json(ecriture).dump(),
            R"({"id":1,"date":"","compte":"","libelle":"","debit":null,"credit":null,"piece":""})");
}

}  // namespace
