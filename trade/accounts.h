// The accounts the trade flows post to (SYSCOHADA révisé, intermittent
// inventory: purchases charged to class 60, the stock variation posted at
// each stock count).
#pragma once

namespace trade::accounts {

inline constexpr const char* kAchatsMarchandises = "6011";  // Achats de marchandises, dans la Région
inline constexpr const char* kTvaRecuperable = "4452";       // TVA récupérable sur achats
inline constexpr const char* kVentesMarchandises = "7011";   // Ventes de marchandises, dans la Région
inline constexpr const char* kTvaFacturee = "4431";          // TVA facturée sur ventes
inline constexpr const char* kBanque = "5211";               // Banques en monnaie nationale
inline constexpr const char* kCaisse = "5711";               // Caisse en monnaie nationale
inline constexpr const char* kStockMarchandises = "311";     // Marchandises A
inline constexpr const char* kVariationStocks = "6031";      // Variations des stocks de marchandises

}  // namespace trade::accounts
