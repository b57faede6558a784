// What the add commands answer on success, whatever the engine.
#pragma once

#include "store/records.h"

namespace store {

template <class Record>
inline constexpr const char* kAddedText = nullptr;
template <>
inline constexpr const char* kAddedText<Article> = "Article ajouté avec succès";
template <>
inline constexpr const char* kAddedText<Achat> = "Achat enregistré avec succès";
template <>
inline constexpr const char* kAddedText<Ecriture> = "Écriture enregistrée avec succès";

}  // namespace store
