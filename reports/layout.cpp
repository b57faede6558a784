// The statements' lines and account rules (see layout.h). Choices made where
// the official tables are silent or uncertain are marked "choix".
#include "reports/layout.h"

#include <array>

namespace reports {
namespace {

constexpr std::array kActif = {
    LineDef{"AD", "IMMOBILISATIONS INCORPORELLES", "AE+AF+AG+AH"},
    LineDef{"AE", "Frais de développement et de prospection", ""},
    LineDef{"AF", "Brevets, licences, logiciels et droits similaires", ""},
    LineDef{"AG", "Fonds commercial et droit au bail", ""},
    LineDef{"AH", "Autres immobilisations incorporelles", ""},
    LineDef{"AI", "IMMOBILISATIONS CORPORELLES", "AJ+AK+AL+AM+AN"},
    LineDef{"AJ", "Terrains", ""},
    LineDef{"AK", "Bâtiments", ""},
    LineDef{"AL", "Aménagements, agencements et installations", ""},
    LineDef{"AM", "Matériel, mobilier et actifs biologiques", ""},
    LineDef{"AN", "Matériel de transport", ""},
    LineDef{"AP", "Avances et acomptes versés sur immobilisations", ""},
    LineDef{"AQ", "IMMOBILISATIONS FINANCIERES", "AR+AS"},
    LineDef{"AR", "Titres de participation", ""},
    LineDef{"AS", "Autres immobilisations financières", ""},
    LineDef{"AZ", "TOTAL ACTIF IMMOBILISE", "AD+AI+AP+AQ"},
    LineDef{"BA", "ACTIF CIRCULANT HAO", ""},
    LineDef{"BB", "STOCKS ET ENCOURS", ""},
    LineDef{"BG", "CREANCES ET EMPLOIS ASSIMILES", "BH+BI+BJ"},
    LineDef{"BH", "Fournisseurs, avances versées", ""},
    LineDef{"BI", "Clients", ""},
    LineDef{"BJ", "Autres créances", ""},
    LineDef{"BK", "TOTAL ACTIF CIRCULANT", "BA+BB+BG"},
    LineDef{"BQ", "Titres de placement", ""},
    LineDef{"BR", "Valeurs à encaisser", ""},
    LineDef{"BS", "Banques, chèques postaux, caisse et assimilés", ""},
    LineDef{"BT", "TOTAL TRESORERIE-ACTIF", "BQ+BR+BS"},
    LineDef{"BU", "Ecart de conversion-Actif", ""},
    LineDef{"BZ", "TOTAL GENERAL", "AZ+BK+BT+BU"},
};

constexpr std::array kPassif = {
    LineDef{"CA", "Capital", ""},
    LineDef{"CB", "Apporteurs capital non appelé (-)", ""},
    LineDef{"CD", "Primes liées au capital social", ""},
    LineDef{"CE", "Ecarts de réévaluation", ""},
    LineDef{"CF", "Réserves indisponibles", ""},
    LineDef{"CG", "Réserves libres", ""},
    LineDef{"CH", "Report à nouveau (+ ou -)", ""},
    LineDef{"CJ", "Résultat net de l'exercice (bénéfice + ou perte -)", ""},
    LineDef{"CL", "Subventions d'investissement", ""},
    LineDef{"CM", "Provisions réglementées", ""},
    LineDef{"CP", "TOTAL CAPITAUX PROPRES ET RESSOURCES ASSIMILEES", "CA+CB+CD+CE+CF+CG+CH+CJ+CL+CM"},
    LineDef{"DA", "Emprunts et dettes financières diverses", ""},
    LineDef{"DB", "Dettes de location acquisition", ""},
    LineDef{"DC", "Provisions pour risques et charges", ""},
    LineDef{"DD", "TOTAL DETTES FINANCIERES ET RESSOURCES ASSIMILEES", "DA+DB+DC"},
    LineDef{"DF", "TOTAL RESSOURCES STABLES", "CP+DD"},
    LineDef{"DH", "Dettes circulantes HAO", ""},
    LineDef{"DI", "Clients, avances reçues", ""},
    LineDef{"DJ", "Fournisseurs d'exploitation", ""},
    LineDef{"DK", "Dettes fiscales et sociales", ""},
    LineDef{"DM", "Autres dettes", ""},
    LineDef{"DN", "Provisions pour risques à court terme", ""},
    LineDef{"DP", "TOTAL PASSIF CIRCULANT", "DH+DI+DJ+DK+DM+DN"},
    LineDef{"DQ", "Banques, crédits d'escompte", ""},
    LineDef{"DR", "Banques, établissements financiers et crédits de trésorerie", ""},
    LineDef{"DT", "TOTAL TRESORERIE-PASSIF", "DQ+DR"},
    LineDef{"DV", "Ecart de conversion-Passif", ""},
    LineDef{"DZ", "TOTAL GENERAL", "DF+DP+DT+DV"},
};

constexpr std::array kResultat = {
    LineDef{"TA", "Ventes de marchandises", ""},
    LineDef{"RA", "Achats de marchandises", ""},
    LineDef{"RB", "Variation de stocks de marchandises", ""},
    LineDef{"XA", "MARGE COMMERCIALE (Somme TA à RB)", "TA+RA+RB"},
    LineDef{"TB", "Ventes de produits fabriqués", ""},
    LineDef{"TC", "Travaux, services vendus", ""},
    LineDef{"TD", "Produits accessoires", ""},
    LineDef{"XB", "CHIFFRE D'AFFAIRES (A + B + C + D)", "TA+TB+TC+TD"},
    LineDef{"TE", "Production stockée (ou déstockage)", ""},
    LineDef{"TF", "Production immobilisée", ""},
    LineDef{"TG", "Subventions d'exploitation", ""},
    LineDef{"TH", "Autres produits", ""},
    LineDef{"TI", "Transferts de charges d'exploitation", ""},
    LineDef{"RC", "Achats de matières premières et fournitures liées", ""},
    LineDef{"RD", "Variation de stocks de matières premières et fournitures liées", ""},
    LineDef{"RE", "Autres achats", ""},
    LineDef{"RF", "Variation de stocks d'autres approvisionnements", ""},
    LineDef{"RG", "Transports", ""},
    LineDef{"RH", "Services extérieurs", ""},
    LineDef{"RI", "Impôts et taxes", ""},
    LineDef{"RJ", "Autres charges", ""},
    LineDef{"XC", "VALEUR AJOUTEE (XB + RA + RB) + (somme TE à RJ)",
            "XB+RA+RB+TE+TF+TG+TH+TI+RC+RD+RE+RF+RG+RH+RI+RJ"},
    LineDef{"RK", "Charges de personnel", ""},
    LineDef{"XD", "EXCEDENT BRUT D'EXPLOITATION (XC + RK)", "XC+RK"},
    LineDef{"TJ", "Reprises d'amortissements, provisions et dépréciations", ""},
    LineDef{"RL", "Dotations aux amortissements, aux provisions et dépréciations", ""},
    LineDef{"XE", "RESULTAT D'EXPLOITATION (XD + TJ + RL)", "XD+TJ+RL"},
    LineDef{"TK", "Revenus financiers et assimilés", ""},
    LineDef{"TL", "Reprises de provisions et dépréciations financières", ""},
    LineDef{"TM", "Transferts de charges financières", ""},
    LineDef{"RM", "Frais financiers et charges assimilées", ""},
    LineDef{"RN", "Dotations aux provisions et aux dépréciations financières", ""},
    LineDef{"XF", "RESULTAT FINANCIER (somme TK à RN)", "TK+TL+TM+RM+RN"},
    LineDef{"XG", "RESULTAT DES ACTIVITES ORDINAIRES (XE + XF)", "XE+XF"},
    LineDef{"TN", "Produits des cessions d'immobilisations", ""},
    LineDef{"TO", "Autres produits HAO", ""},
    LineDef{"RO", "Valeurs comptables des cessions d'immobilisations", ""},
    LineDef{"RP", "Autres charges HAO", ""},
    LineDef{"XH", "RESULTAT HORS ACTIVITES ORDINAIRES (somme TN à RP)", "TN+TO+RO+RP"},
    LineDef{"RQ", "Participation des travailleurs", ""},
    LineDef{"RS", "Impôts sur le résultat", ""},
    LineDef{"XI", "RESULTAT NET (XG + XH + RQ + RS)", "XG+XH+RQ+RS"},
};

constexpr Target brut(std::string_view code) { return {code, Column::brut}; }
constexpr Target amort(std::string_view code) { return {code, Column::amortissements}; }
constexpr Target passif(std::string_view code) { return {code, Column::passif}; }
// One line whatever the balance's side (a signed amount).
constexpr BilanRule on(std::string_view prefix, Target target) { return {prefix, target, target}; }
// Debit balance to one line, credit balance to another.
constexpr BilanRule split(std::string_view prefix, Target debit, Target credit) {
  return {prefix, debit, credit};
}

constexpr std::array kBilanRules = {
    // Class 1: capitaux propres and ressources stables (crédit - débit).
    on("10", passif("CA")),  // 101 à 104; choix: any other 10x too
    on("105", passif("CD")), on("106", passif("CE")),
    on("109", passif("CB")),  // débit: shown as a negative amount
    on("11", passif("CG")),   // choix: 11x not listed (none in the chart) as réserves libres
    on("111", passif("CF")), on("112", passif("CF")), on("113", passif("CF")),
    on("118", passif("CG")),
    on("12", passif("CH")),  // 121 (+), 129 (-)
    on("13", passif("CJ")),  // choix: the whole of 13 (130 included) on CJ
    on("14", passif("CL")), on("15", passif("CM")),
    on("16", passif("DA")), on("17", passif("DB")),
    on("18", passif("DA")),  // 181, 182, 183, 184
    split("185", brut("BJ"), passif("DM")),
    split("186", brut("BJ"), passif("DM")),  // choix: liaison accounts have no
    split("187", brut("BJ"), passif("DM")),  // official line; a residual goes
    split("188", brut("BJ"), passif("DM")),  // to BJ (débit) or DM (crédit)
    on("19", passif("DC")),
    // Class 2: immobilisations (brut: débit - crédit).
    on("2", brut("AH")),   // choix: no 20 in the revised chart; guard only
    on("21", brut("AH")),  // choix: 219x not listed below (2192, 2194...) as AH
    on("211", brut("AE")), on("2181", brut("AE")), on("2191", brut("AE")),
    on("212", brut("AF")), on("213", brut("AF")), on("214", brut("AF")), on("2193", brut("AF")),
    on("215", brut("AG")), on("216", brut("AG")),
    on("217", brut("AH")), on("218", brut("AH")), on("2198", brut("AH")),
    on("22", brut("AJ")),
    on("23", brut("AL")),  // choix: 236 and 239x other than 2391 as AL
    on("231", brut("AK")), on("232", brut("AK")), on("233", brut("AK")), on("237", brut("AK")),
    on("2391", brut("AK")),
    on("24", brut("AM")), on("245", brut("AN")), on("2495", brut("AN")),
    on("25", brut("AP")), on("26", brut("AR")), on("27", brut("AS")),
    // Amortissements (28) and dépréciations (29) of the immobilisations:
    // each sub-account on the line of the asset it depreciates.
    on("28", amort("AM")),  // choix: none exists outside the list below
    on("281", amort("AH")),  // 2818, 2819 (the "p" parts): choix AH
    on("2811", amort("AE")),
    on("2812", amort("AF")), on("2813", amort("AF")), on("2814", amort("AF")),
    on("2815", amort("AG")), on("2816", amort("AG")),
    on("282", amort("AJ")),
    on("283", amort("AL")),  // 2834, 2835, 2838, 2839
    on("2831", amort("AK")), on("2832", amort("AK")), on("2833", amort("AK")), on("2837", amort("AK")),
    on("284", amort("AM")), on("2845", amort("AN")),
    on("29", amort("AM")),  // choix: none exists outside the list below
    on("291", amort("AH")),  // 2918, 2919: choix AH
    on("2911", amort("AE")),
    on("2912", amort("AF")), on("2913", amort("AF")), on("2914", amort("AF")),
    on("2915", amort("AG")), on("2916", amort("AG")),
    on("292", amort("AJ")),
    on("293", amort("AL")),  // 2934, 2935, 2938; 2939 (the "p" part): choix AL
    on("2931", amort("AK")), on("2932", amort("AK")), on("2933", amort("AK")), on("2937", amort("AK")),
    on("294", amort("AM")),  // 2949 (the "p" part): choix AM
    on("2945", amort("AN")),
    on("295", amort("AP")), on("296", amort("AR")), on("297", amort("AS")),
    // Class 3: stocks and their dépréciations.
    on("3", brut("BB")), on("39", amort("BB")),
    // Class 4: each account by its own balance (tiers by tiers).
    split("40", brut("BH"), passif("DJ")),
    split("41", brut("BI"), passif("DI")),  // choix: 419 with a debit balance in BI
    split("42", brut("BJ"), passif("DK")),
    split("43", brut("BJ"), passif("DK")),
    split("44", brut("BJ"), passif("DK")),
    split("45", brut("BJ"), passif("DM")),
    split("46", brut("BJ"), passif("DM")),
    split("47", brut("BJ"), passif("DM")),
    on("478", brut("BU")), on("479", passif("DV")),
    split("48", brut("BA"), passif("DH")),  // choix: 481/482/484 with a debit
                                            // balance in BA, 485/488 with a
                                            // credit balance in DH
    on("49", amort("BJ")),  // choix: guard only, 490..499 are all below
    on("490", amort("BH")), on("491", amort("BI")),
    on("492", amort("BJ")), on("493", amort("BJ")), on("494", amort("BJ")),
    on("495", amort("BJ")), on("496", amort("BJ")), on("497", amort("BJ")),
    on("498", amort("BA")),
    on("499", passif("DN")), on("4998", passif("DH")),
    // Class 5: trésorerie.
    on("50", brut("BQ")), on("51", brut("BR")),
    split("5", brut("BS"), passif("DR")),  // 52, 53, 54, 55, 57, 58 (choix for
                                           // 54, 55, 57, 585, 588: by balance)
    on("56", passif("DR")),  // 561, 566
    on("564", passif("DQ")), on("565", passif("DQ")),
    on("59", amort("BS")),  // 592, 593, 594
    on("590", amort("BQ")), on("591", amort("BR")),
    on("599", passif("DN")),
};

constexpr std::array kResultatRules = {
    // Class 6: charges. Choix for prefixes outside the official list: 60x
    // other than those below to RE, other 68x/69x to RL.
    ResultatRule{"6", "RJ"},
    ResultatRule{"60", "RE"},
    ResultatRule{"601", "RA"},
    ResultatRule{"602", "RC"},
    ResultatRule{"603", "RB"},  // choix: 603 itself (no sub-account) as RB
    ResultatRule{"6031", "RB"},
    ResultatRule{"6032", "RD"},
    ResultatRule{"6033", "RF"},
    ResultatRule{"604", "RE"}, ResultatRule{"605", "RE"}, ResultatRule{"608", "RE"},
    ResultatRule{"61", "RG"},
    ResultatRule{"62", "RH"}, ResultatRule{"63", "RH"},
    ResultatRule{"64", "RI"},
    ResultatRule{"65", "RJ"},
    ResultatRule{"66", "RK"},
    ResultatRule{"67", "RM"},
    ResultatRule{"68", "RL"}, ResultatRule{"69", "RL"},
    ResultatRule{"697", "RN"},
    // Class 7: produits. Choix: other 70x to TD, other 78x to TI, other 79x to TJ.
    ResultatRule{"7", "TH"},
    ResultatRule{"70", "TD"},
    ResultatRule{"701", "TA"},
    ResultatRule{"702", "TB"}, ResultatRule{"703", "TB"}, ResultatRule{"704", "TB"},
    ResultatRule{"705", "TC"}, ResultatRule{"706", "TC"},
    ResultatRule{"707", "TD"},
    ResultatRule{"71", "TG"},
    ResultatRule{"72", "TF"},
    ResultatRule{"73", "TE"},
    ResultatRule{"75", "TH"},
    ResultatRule{"77", "TK"},
    ResultatRule{"78", "TI"}, ResultatRule{"787", "TM"},
    ResultatRule{"79", "TJ"}, ResultatRule{"797", "TL"},
    // Class 8: hors activités ordinaires. Choix: an account outside 81..89 as RP.
    ResultatRule{"8", "RP"},
    ResultatRule{"81", "RO"},
    ResultatRule{"82", "TN"},
    ResultatRule{"83", "RP"}, ResultatRule{"85", "RP"},
    ResultatRule{"84", "TO"}, ResultatRule{"86", "TO"}, ResultatRule{"88", "TO"},
    ResultatRule{"87", "RQ"},
    ResultatRule{"89", "RS"},
};

template <class Rule, std::size_t N>
const Rule* longest_prefix(const std::array<Rule, N>& rules, std::string_view account) {
  const Rule* best = nullptr;
  for (const Rule& rule : rules) {
    if (account.starts_with(rule.prefix) && (!best || rule.prefix.size() > best->prefix.size())) best = &rule;
  }
  return best;
}

}  // namespace

std::span<const LineDef> actif_lines() { return kActif; }
std::span<const LineDef> passif_lines() { return kPassif; }
std::span<const LineDef> resultat_lines() { return kResultat; }
std::span<const BilanRule> bilan_rules() { return kBilanRules; }
std::span<const ResultatRule> resultat_rules() { return kResultatRules; }

const BilanRule* find_bilan_rule(std::string_view account) { return longest_prefix(kBilanRules, account); }
const ResultatRule* find_resultat_rule(std::string_view account) {
  return longest_prefix(kResultatRules, account);
}

int account_class(std::string_view account) {
  if (account.empty() || account[0] < '0' || account[0] > '9') return 0;
  return account[0] - '0';
}

}  // namespace reports
